// The sheets' common controls.
#include "app/semantic/windows/sheet_controls.h"

#include <QLineEdit>

#include "formkit/clf_selector.h"

namespace sheets {

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

TClfSelector* Selector(QWidget* parent, const char* name, TClfDataSet* set, double ratio) {
  auto* selector = new TClfSelector(parent);
  selector->setObjectName(name);
  selector->SetClfDataSet(set);
  selector->SetNumberTextRatio(ratio);
  return selector;
}

void Select(TClfSelector* selector, std::int32_t id) {
  if (id == 0) {
    selector->UnselectClf();
    return;
  }
  TClfData key;
  key.ID = id;
  selector->SelectClf(key);
}

std::int32_t SelectedId(const TClfSelector* selector) {
  const TClfData* entry = selector->GetSelectedClfData();
  return entry ? entry->ID : 0;
}

}  // namespace sheets
