// The controls the record and search sheets make alike: a named edit, a classifier selector over
// one of the window's sets, and the selector's choice as a row ID.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QAction;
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
// The same by the entry's number (a classifier code): a number without an entry selects none.
void SelectNumber(TClfSelector* selector, std::int32_t number);
std::int32_t SelectedNumber(const TClfSelector* selector);

// A classifier of the classifier modules as entries picked by their code; none without it.
void FillCodes(TClfDataSet& set, const semantic::TClfDataSet* codes);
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
