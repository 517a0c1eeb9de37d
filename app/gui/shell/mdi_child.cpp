// The MDI sub-window of a child window.
#include "app/gui/shell/mdi_child.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace mdi_child {

namespace {
// Reaches a view's QMdiSubWindow through its direct parent; with another parent or none the cast
// gives null, so IsActive is false, Activate does nothing and Close closes the view itself.
QMdiSubWindow* SubWindow(const QWidget* view) { return qobject_cast<QMdiSubWindow*>(view->parentWidget()); }
}  // namespace

bool IsActive(const QWidget* view) {
  QMdiSubWindow* child = SubWindow(view);
  return child && child->mdiArea() && child->mdiArea()->activeSubWindow() == child;
}

void Activate(QWidget* view) {
  QMdiSubWindow* child = SubWindow(view);
  if (child && child->mdiArea()) child->mdiArea()->setActiveSubWindow(child);
}

bool Close(QWidget* view) {
  if (QMdiSubWindow* child = SubWindow(view)) return child->close();
  return view->close();
}

}  // namespace mdi_child
