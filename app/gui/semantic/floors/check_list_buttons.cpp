// The check lists' buttons.
#include "app/gui/semantic/floors/check_list_buttons.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

// Builds the three buttons or takes a form's own, and wires each to the list through one shared
// loop. That loop replaces an item's check state with the result of a small function of its
// current state, so the buttons differ only in that function.
CheckListButtons MakeCheckListButtons(QWidget* parent, QListWidget* list) {
  const auto make = [&](const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
  };
  const CheckListButtons buttons{make("btnAllCheck", "Всички"), make("btnAllUncheck", "Нито един"),
                                 make("btnAllInvert", "Обратно")};
  ConnectCheckListButtons(list, buttons);
  return buttons;
}

void ConnectCheckListButtons(QListWidget* list, const CheckListButtons& buttons) {
  const auto turn = [list](QPushButton* button, Qt::CheckState (*next)(Qt::CheckState)) {
    // With the list as the connection's context, Qt drops the connection when the list is
    // destroyed, so the captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, list, [list, next] {
      for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(next(list->item(i)->checkState()));
    });
  };
  turn(buttons.btnAllCheck, [](Qt::CheckState) { return Qt::Checked; });
  turn(buttons.btnAllUncheck, [](Qt::CheckState) { return Qt::Unchecked; });
  turn(buttons.btnAllInvert, [](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
}

// Items are appended in the order of the texts, after whatever the list already holds.
void FillCheckList(QListWidget* list, const QStringList& texts, bool checked) {
  for (const QString& text : texts) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}
