// The controls the record and search sheets make alike: a named edit, a classifier selector over
// one of the window's sets, and the selector's choice as a row ID.
#pragma once

#include <cstdint>

class QLineEdit;
class QWidget;
class TClfDataSet;
class TClfSelector;

namespace sheets {

QLineEdit* Edit(QWidget* parent, const char* name);
TClfSelector* Selector(QWidget* parent, const char* name, TClfDataSet* set, double ratio);
// Selects the entry of the row ID; 0 selects none.
void Select(TClfSelector* selector, std::int32_t id);
// The chosen entry's row ID, 0 for none.
std::int32_t SelectedId(const TClfSelector* selector);

}  // namespace sheets
