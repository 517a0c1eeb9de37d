// The toolbar icons from the library's resources.
#include "viewkit/action_icons.h"

#include <QAction>
#include <QFile>
#include <QToolBar>

QIcon ActionIcon(const QString& actionName) {
  const QString file = QStringLiteral(":/icons/") + actionName + QStringLiteral(".svg");
  return QFile::exists(file) ? QIcon(file) : QIcon();
}

void SetToolbarIcons(QToolBar& toolbar) {
  for (QAction* action : toolbar.actions()) {
    if (action->isSeparator() || !action->icon().isNull()) continue;
    const QIcon icon = ActionIcon(action->objectName());
    if (icon.isNull()) continue;
    // The caption, which the button no longer shows, is what the tool tip says unless it says more.
    if (action->toolTip().isEmpty()) action->setToolTip(action->text().remove('&'));
    action->setIcon(icon);
  }
}
