// The controls the record and search sheets make alike: a named edit, a classifier selector over
// one of the window's sets, and the selector's choice as a row ID.
#pragma once

#include <cstdint>

class QDate;
class QEvent;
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
// The chosen entry's classifier number, 0 for none.
std::int32_t SelectedNumber(const TClfSelector* selector);
// Selects the entry of the classifier number; none when the set has no such entry.
void SelectNumber(TClfSelector* selector, std::int32_t number);
// A classifier of the cadastre data module as a selector's set, matched by number; the set stays empty
// while the classifier is absent.
void FillFromClassifier(const semantic::TClfDataSet* classifier, TClfDataSet& set);

// A press of Enter or Return: what opens the current row of a sheet's grid.
bool IsEnter(QEvent* event);

// A date of the tables (days since 30.12.1899) as a date picker shows it, and back (whole days).
QDate DateOf(double day);
double DayOf(const QDate& date);

}  // namespace sheets
