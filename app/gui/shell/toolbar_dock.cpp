// The toolbar areas of windows as docks.
#include "app/gui/shell/toolbar_dock.h"

#include <QMainWindow>
#include <QToolBar>

TToolbarDock::TToolbarDock(QMainWindow* window, Qt::ToolBarArea area) : TToolbarDock(window, area, true) {}

TToolbarDock::TToolbarDock(QWidget* owner, Qt::ToolBarArea area, bool inArea)
    : owner_(owner), area_(area), inArea_(inArea) {}

TToolbarDock TToolbarDock::Of(QToolBar* toolbar) {
  if (auto* window = qobject_cast<QMainWindow*>(toolbar->parentWidget())) {
    const Qt::ToolBarArea area = window->toolBarArea(toolbar);
    if (area != Qt::NoToolBarArea) return TToolbarDock(window, area);
  }
  return TToolbarDock(toolbar->parentWidget(), Qt::NoToolBarArea, false);
}

QList<QToolBar*> TToolbarDock::Toolbars() const {
  QList<QToolBar*> toolbars;
  auto* window = qobject_cast<QMainWindow*>(owner_.data());
  if (!inArea_ || !window) return toolbars;
  for (QToolBar* toolbar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (window->toolBarArea(toolbar) == area_) toolbars.append(toolbar);
  return toolbars;
}

void TToolbarDock::Take(QToolBar* toolbar, QToolBar* before) const {
  // The window that shows it now lets it go first, so that no layout keeps a place for it.
  auto* window = qobject_cast<QMainWindow*>(owner_.data());
  auto* current = qobject_cast<QMainWindow*>(toolbar->parentWidget());
  if (current && current != window) current->removeToolBar(toolbar);
  if (!inArea_ || !window) {
    toolbar->hide();
    toolbar->setParent(owner_);
    return;
  }
  if (before && before->parentWidget() == window && window->toolBarArea(before) == area_) {
    window->insertToolBar(before, toolbar);
  } else {
    window->addToolBar(area_, toolbar);
  }
  toolbar->show();
}
