// The controls the record and search sheets make alike: a named edit, a classifier selector over
// one of the window's sets, and the selector's choice as a row ID.
#pragma once

#include <cstdint>

class QLineEdit;
class QWidget;
class TClfDataSet;
class TClfSelector;
namespace semantic {
struct TClfDataSet;
}

namespace sheets {

QLineEdit* Edit(QWidget* parent, const char* name);
TClfSelector* Selector(QWidget* parent, const char* name, TClfDataSet* set, double ratio);
// Selects the entry of the row ID; 0 selects none.
void Select(TClfSelector* selector, std::int32_t id);
// The chosen entry's row ID, 0 for none.
std::int32_t SelectedId(const TClfSelector* selector);
// The entries of a classifier of the cadastre's classifier module, by number, for a selector; none
// while the module is absent.
void CopyClassifier(const semantic::TClfDataSet* source, TClfDataSet& target);

}  // namespace sheets
