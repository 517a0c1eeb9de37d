// The icons of the program's toolbar buttons: SVG pictures drawn for the program, one per action
// name, kept in the library's resources. A button shows its icon; its caption stays the tool tip.
#pragma once

#include <QIcon>
#include <QString>

class QToolBar;

// The icon of the action of that name; a null icon when the program has none for it.
QIcon ActionIcon(const QString& actionName);
// Gives every action of the toolbar that has an icon its icon, so that the buttons show icons only.
void SetToolbarIcons(QToolBar& toolbar);
