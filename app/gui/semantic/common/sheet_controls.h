// The controls the record and search sheets make alike: a named edit, a classifier selector over
// one of the window's sets, and the selector's choice as a row ID.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>

class QDate;
class QEvent;
class QAbstractItemView;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
namespace db {
class Query;
}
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
// The chosen entry's ID or number, none when nothing is chosen.
std::optional<std::int32_t> ChosenId(const TClfSelector* selector);
std::optional<std::int32_t> ChosenNumber(const TClfSelector* selector);
// Selects the entry of the classifier number; none when the set has no such entry.
void SelectNumber(TClfSelector* selector, std::int32_t number);
// A classifier of a classifier module as a selector's set, matched by number; the set stays empty
// while the classifier is absent.
void FillFromClassifier(const semantic::TClfDataSet* classifier, TClfDataSet& set);

// A press of Enter or Return: what opens the current row of a sheet's grid.
bool IsEnter(QEvent* event);
// A three-state box: none while grey, else whether it is checked.
std::optional<bool> BoxState(const QCheckBox* box);

// A date of the tables (days since 30.12.1899) as a date picker shows it, and back (whole days).
QDate DateOf(double day);
double DayOf(const QDate& date);

// The grid's pop-up menu "mnuImoti" of a search sheet: the row's actions, the first the default, and
// after a separator the refresh; `update` sets the actions' states as the menu opens.
QMenu* ResultsMenu(QAbstractItemView* grid, QWidget* parent, std::initializer_list<QAction*> rowActions,
                   QAction* refresh, const std::function<void()>& update);
// The current row's integer column of a result list; 0 without a list or rows.
std::int32_t RowValue(db::Query* rows, const char* column);
// Opens the list's statement again; false, with the list closed and the failure handed to `failed`
// (when given), when it fails.
bool Reopen(db::Query& rows, const std::function<void(const std::exception&)>& failed = {});

}  // namespace sheets
