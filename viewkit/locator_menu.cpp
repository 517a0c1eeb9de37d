// The user items of a popup menu keep their tag and group index as properties of the action.
#include "viewkit/locator_menu.h"

#include <QAction>
#include <QMenu>

namespace {

const char* const kGroupIndex = "trvGroupIndex";
const char* const kTag = "trvTag";

}  // namespace

// An item without the property yields an invalid QVariant, which toInt turns into 0, so items
// added elsewhere count as group 0.
int Menu_GroupIndex(const QAction* item) { return item->property(kGroupIndex).toInt(); }

int Menu_Tag(const QAction* item) { return item->property(kTag).toInt(); }

QAction* Menu_AddUserItem(QMenu* menu, const QString& caption, int tag, int groupIndex,
                          const std::function<void()>& onClick) {
  if (!menu) return nullptr;
  auto* item = new QAction(caption, menu);
  item->setProperty(kTag, tag);
  item->setProperty(kGroupIndex, groupIndex);
  // The menu as context ends the connection when it is destroyed; an empty onClick is left
  // unconnected because calling it would throw.
  if (onClick) QObject::connect(item, &QAction::triggered, menu, [onClick] { onClick(); });
  // With groups 0, 1, 3 a new item of group 1 lands before the 3, after its equals; if none is
  // greater, null appends it.
  QAction* before = nullptr;
  for (QAction* a : menu->actions())
    if (Menu_GroupIndex(a) > groupIndex) {
      before = a;
      break;
    }
  menu->insertAction(before, item);
  return item;
}

void Menu_FreeUserItem(QMenu* menu, QAction* item) {
  if (!item) return;
  if (menu) menu->removeAction(item);
  delete item;
}

void Menu_ShowUserItems(QMenu* menu, int groupIndex, bool visible) {
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    const int g = Menu_GroupIndex(a);
    // For -2 the test is g != 2, which also picks the items of group 0, whereas 0 leaves those
    // alone.
    const bool chosen = groupIndex > 0 ? g == groupIndex : groupIndex == 0 ? g != 0 : g != -groupIndex;
    if (chosen) a->setVisible(visible);
  }
}
