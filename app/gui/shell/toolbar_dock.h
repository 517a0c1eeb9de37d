// TToolbarDock: one of the four toolbar areas of a window, where a view keeps its toolbars while
// it is not active and where the main window shows them while it is. A toolbar given to a dock
// becomes its window's child, so whoever holds it deletes it with the window it belongs to.
#pragma once

#include <QList>
#include <QPointer>
#include <Qt>

class QMainWindow;
class QToolBar;
class QWidget;

// A view's toolbar names the row of the main window's top dock it joins (1 or 2, an int property);
// one without it joins the last row.
inline constexpr const char* kToolbarRowProperty = "dockRow";

class TToolbarDock {
public:
  TToolbarDock() = default;
  TToolbarDock(QMainWindow* window, Qt::ToolBarArea area);
  // The dock where the toolbar is now: its window's area, or for a toolbar outside any window's
  // areas its parent (giving it back there leaves it hidden).
  static TToolbarDock Of(QToolBar* toolbar);

  // The toolbars in this dock, in the order they joined its window.
  QList<QToolBar*> Toolbars() const;
  // Places the toolbar at the end of this dock (before `before` when it stands here), shown.
  void Take(QToolBar* toolbar, QToolBar* before = nullptr) const;
  bool IsSet() const { return !owner_.isNull(); }

  friend bool operator==(const TToolbarDock& a, const TToolbarDock& b) {
    return a.owner_ == b.owner_ && a.area_ == b.area_;
  }

private:
  TToolbarDock(QWidget* owner, Qt::ToolBarArea area, bool inArea);

  QPointer<QWidget> owner_;
  Qt::ToolBarArea area_ = Qt::NoToolBarArea;
  bool inArea_ = false;  // the owner is a main window and the toolbar stands in its area
};
