// The fixed-size window locator of the map views.
#include "app/gui/views/fixed_wsel_locator.h"

#include <QPainter>

#include "app/gui/views/locator_cross.h"
#include "viewkit/locator_panel.h"

TFixedWSelLocator::TFixedWSelLocator(TLocatorPanel* panel, const TUPoint* anchor, TUPoint size, const QString& prompt,
                                     QMenu* popup)
    : TLocator(nullptr), dx(size.x), dy(size.y), Anchor(anchor ? *anchor : TUPoint{0, 0}) {
  SetFMedia(panel);
  SetFPopupMenu(popup);
  SetFHint(prompt);
  SetFEcho(enUser);
  OnHint = [panel](TLocator& sender) {
    if (panel->OnHint) panel->OnHint(sender);
  };
  OnEcho = [this](TLocator&) { DrawRectangle(); };
}

void TFixedWSelLocator::DrawRectangle() {
  TLocatorPanel* panel = Media();
  if (!panel) return;
  const TDPoint cursor{CursorX, CursorY};
  TUPoint world{};
  panel->DeviceToWorldPnts(&cursor, 1, &world);
  const TUPoint cornerWorld{world.x + dx, world.y + dy};
  TDPoint corner{};
  panel->WorldToDevicePnts(&cornerWorld, 1, &corner);
  // An anchor lies on neither axis: one with a zero coordinate counts as none.
  const bool anchored = Anchor.x != 0 && Anchor.y != 0;
  TDPoint anchor{};
  if (anchored) panel->WorldToDevicePnts(&Anchor, 1, &anchor);
  const QPoint c(CursorX, CursorY);
  PaintXor([&](QPainter& p) {
    if (anchored) p.drawLine(QPoint(anchor.X, anchor.Y), c);
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    const QPoint ring[5] = {c, {corner.X, c.y()}, {corner.X, corner.Y}, {c.x(), corner.Y}, c};
    p.drawPolyline(ring, 5);
  });
  DrawLocatorCross(*this);
}
