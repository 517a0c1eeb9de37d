// The check lists' buttons.
#include "app/semantic/windows/floors/check_list_buttons.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

// Builds three buttons that set every check in a list at once, and fills such a list with
// checkable rows; inverting turns a partly checked row into a checked one.
CheckListButtons MakeCheckListButtons(QWidget* parent, QListWidget* list) {
  const auto make = [&](const char* name, const char* caption, std::function<Qt::CheckState(Qt::CheckState)> next) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Both captures are copies, as make's parameters are gone by the time of a click. With the
    // list as context, the connection ends when the list is destroyed.
    QObject::connect(button, &QPushButton::clicked, list, [list, next] {
      for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(next(list->item(i)->checkState()));
    });
    return button;
  };
  CheckListButtons buttons;
  buttons.btnAllCheck = make("btnAllCheck", "Всички", [](Qt::CheckState) { return Qt::Checked; });
  buttons.btnAllUncheck = make("btnAllUncheck", "Нито един", [](Qt::CheckState) { return Qt::Unchecked; });
  buttons.btnAllInvert =
      make("btnAllInvert", "Обратно", [](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
  return buttons;
}

void FillCheckList(QListWidget* list, const QStringList& texts, bool checked) {
  for (const QString& text : texts) {
    // Constructing the item with the list as parent already appends it.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}
