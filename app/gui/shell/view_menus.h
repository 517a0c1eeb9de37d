// What a child window with a menu and toolbars of its own gives the main window: while it is the
// active view, its menu is merged into the main menu and its toolbars stand in the frame's docks.
#pragma once

#include <Qt>

class QWidget;
class TToolbarDock;

class ViewMenus {
public:
  // The view's menu bar or menu; null when it has none.
  virtual QWidget* ViewMenu() = 0;
  // The view's dock of that area; null when it has none there.
  virtual const TToolbarDock* ViewDock(Qt::ToolBarArea area) = 0;

protected:
  ~ViewMenus() = default;
};
