// Merging and unmerging of menus by group index.
#include "app/gui/shell/menu_merge.h"

#include <QAction>
#include <QMenu>

namespace {

// Puts a source menu's items into a target and takes them out again, guided by a group index kept
// as a property on each QAction. Both directions recurse through sub-menus, and the property
// kMergedCopy carries the knowledge of what was created from the merge to the unmerge.
constexpr const char* kGroupIndex = "groupIndex";
// Marks a sub-menu that merging made, so that unmerging may remove it and nothing of the target's.
constexpr const char* kMergedCopy = "mergedCopy";

QMenu* SubMenu(const QAction* item) { return item->isSeparator() ? nullptr : item->menu(); }

// A new sub-menu of the target in place of the source's, with its caption and group index.
QAction* CopyOfSubMenu(QWidget* target, const QAction* source) {
  // The target is the parent and owns the copy until UnmergeMenuItems deletes it.
  auto* copy = new QMenu(source->text(), target);
  copy->setObjectName(source->menu()->objectName());
  QAction* item = copy->menuAction();
  SetGroupIndex(item, GroupIndex(source));
  item->setProperty(kMergedCopy, true);
  item->setEnabled(source->isEnabled());
  item->setVisible(source->isVisible());
  return item;
}

}  // namespace

int GroupIndex(const QAction* item) { return item->property(kGroupIndex).toInt(); }

void SetGroupIndex(QAction* item, int groupIndex) { item->setProperty(kGroupIndex, groupIndex); }

void MergeMenuItems(QWidget* target, const QWidget* source) {
  qsizetype position = 0;
  for (QAction* item : source->actions()) {
    const QList<QAction*> targets = target->actions();
    const int group = GroupIndex(item);
    // The search resumes behind the last placed item, which keeps source items of one index in
    // order. With target indexes 0, 10, 50 and two source items of 20, the first goes to place 2
    // and the second to 3; starting from 0 would put the second before the first.
    qsizetype found = position;
    while (found < targets.size() && GroupIndex(targets[found]) < group) ++found;
    QAction* before = found < targets.size() ? targets[found] : nullptr;
    if (before && GroupIndex(before) == group && SubMenu(before) && SubMenu(item)) {
      MergeMenuItems(SubMenu(before), SubMenu(item));
      position = found + 1;
      continue;
    }
    QAction* placed = SubMenu(item) ? CopyOfSubMenu(target, item) : item;
    target->insertAction(before, placed);
    if (SubMenu(item)) MergeMenuItems(SubMenu(placed), SubMenu(item));
    position = target->actions().indexOf(placed) + 1;
  }
}

void UnmergeMenuItems(QWidget* target, const QWidget* source) {
  for (QAction* item : source->actions()) {
    QMenu* sourceMenu = SubMenu(item);
    if (!sourceMenu) {
      // Only detaches the action; its owner keeps it.
      target->removeAction(item);
      continue;
    }
    // actions() returns a list by value, so deleting a menu inside the loop does not disturb the
    // iteration.
    for (QAction* candidate : target->actions()) {
      QMenu* menu = SubMenu(candidate);
      if (!menu || GroupIndex(candidate) != GroupIndex(item)) continue;
      UnmergeMenuItems(menu, sourceMenu);
      if (candidate->property(kMergedCopy).toBool() && menu->actions().isEmpty()) delete menu;
    }
  }
}
