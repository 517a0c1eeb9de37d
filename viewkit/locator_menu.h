// Command items in a locator's popup menu: added in the order of their group index, removed, and
// shown or hidden by group.
#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;

// Null without a menu; otherwise an item owned by the menu, before the first item of a greater
// group index.
QAction* Menu_AddUserItem(QMenu* menu, const QString& caption, int tag, int groupIndex,
                          const std::function<void()>& onClick);
void Menu_FreeUserItem(QMenu* menu, QAction* item);
// groupIndex > 0: the items of that group; 0: every item of a group other than 0; -g: every item
// of a group other than g.
void Menu_ShowUserItems(QMenu* menu, int groupIndex, bool visible);
// The group index and the tag of an item (0 for items added otherwise).
int Menu_GroupIndex(const QAction* item);
int Menu_Tag(const QAction* item);
