// The modal locator's base: start position, base hint and echo, nesting, and the modal loop.
#include "viewkit/input_locator.h"

#include <QCoreApplication>
#include <QCursor>

#include "viewkit/locator_menu.h"
#include "viewkit/locator_panel.h"

// Prepares a locator for one modal input: the constructor binds panel, menu, echo and start point,
// and RunModal then starts it and handles events until Started is false.
TInputLocator::TInputLocator(TLocatorPanel* panel, QMenu* menu, const QString& hint, TEchoType echo,
                             const TUPoint* firstPoint, bool initFirst)
    : baseHint_(hint), baseEcho_(echo) {
  SetFMedia(panel);
  SetFPopupMenu(menu);
  SetFEcho(echo);
  CanClose = false;
  OnHint = panel->OnHint;
  OnNest = [this](TLocator&) { EvNest(); };
  OnDeNest = [this](TLocator&) { EvDeNest(); };
  if (firstPoint) {
    panel->WorldToDevicePnts(firstPoint, 1, &FirstDPoint);
    InitFirst = initFirst;
  } else {
    const QPoint at = panel->mapFromGlobal(QCursor::pos());
    FirstDPoint = TDPoint{at.x(), at.y()};
  }
}

void TInputLocator::EvNest() { Menu_ShowUserItems(PopupMenu(), 0, false); }

void TInputLocator::EvDeNest() {
  // Lets a derived locator set its echo and hint again for the current count.
  if (OnPointIndexChanged) OnPointIndexChanged(*this);
}

TLcResult TInputLocator::RunModal(TUPoint* worldPoints) {
  // Start refuses null worldPoints when Count is above 0.
  Start(nullptr, worldPoints);
  while (Started) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return LcResult;
}
