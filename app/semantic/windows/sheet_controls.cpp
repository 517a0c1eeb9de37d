// The sheets' common controls.
#include "app/semantic/windows/sheet_controls.h"

#include <QLineEdit>

#include "app/semantic/clf_data_set.h"
#include "formkit/clf_data_set.h"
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

void CopyClassifier(const semantic::TClfDataSet* source, TClfDataSet& target) {
  target.SetOptions(coUseNumber);
  if (!source) return;
  for (const semantic::TClfData& entry : source->entries)
    target.Add({entry.id, entry.number, QString::fromStdString(entry.code), QString::fromStdString(entry.prefix),
                QString::fromStdString(entry.name)});
}

}  // namespace sheets
