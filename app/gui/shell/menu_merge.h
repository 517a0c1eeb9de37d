// The merging of a child window's menu into the main menu: each item carries a group index that
// says where it goes. Items are placed before the first item of a greater or equal index, sub-menus
// of an equal index are merged item by item, and the rest are appended. Unmerging takes out exactly
// what was merged, so the main menu is item for item as it was.
#pragma once

class QAction;
class QWidget;

// The group index of a menu item; an item without one counts as 0.
int GroupIndex(const QAction* item);
void SetGroupIndex(QAction* item, int groupIndex);

// `target` and `source` are a menu bar or a menu. A plain item of the source is placed itself, so
// that the merged item is the view's own action; a sub-menu without a counterpart is placed as a
// new sub-menu of the target that holds the source's items.
void MergeMenuItems(QWidget* target, const QWidget* source);
// Takes the source's items out of the target again; the sub-menus that merging made go when they
// are left empty, the target's own stay.
void UnmergeMenuItems(QWidget* target, const QWidget* source);
