// The three buttons under a check list of the floor dialogs: "Всички", "Нито един", "Обратно",
// which check every item, none, or turn every check over.
#pragma once

#include <QStringList>

class QListWidget;

class QPushButton;
class QWidget;

struct CheckListButtons {
  QPushButton *btnAllCheck = nullptr, *btnAllUncheck = nullptr, *btnAllInvert = nullptr;
};

CheckListButtons MakeCheckListButtons(QWidget* parent, QListWidget* list);
// The three buttons of a form, made with it, set to work on the list.
void ConnectCheckListButtons(QListWidget* list, const CheckListButtons& buttons);
// An item of the list for each text, checked or not.
void FillCheckList(QListWidget* list, const QStringList& texts, bool checked);
