// One dictionary of a nomenclature sheet: its grid over the data module's table, edited in place,
// and its navigator with the sheet's captions and the dictionary's hints, with the buttons that
// send the grid its find (F3) and filter (F4) keys.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "formkit/grid_columns.h"

class QHBoxLayout;
class QPushButton;
class QWidget;
class TBetterNavigator;
class TDBHintGrid;
namespace db {
class Table;
}

struct DictionaryTabDesign {
  const char* grid;
  const char* navigator;
  std::vector<GridColumn> columns;
  const char* insertHint;
  const char* deleteHint;
  const char* editHint;
  const char* searchButton = nullptr;  // object names of the find and filter buttons, if any
  const char* filterButton = nullptr;
};

struct DictionaryTab {
  TDBHintGrid* grid = nullptr;
  TBetterNavigator* navigator = nullptr;
  QPushButton* search = nullptr;
  QPushButton* filter = nullptr;
  QHBoxLayout* buttons = nullptr;  // the navigator and the two buttons; room for more at its end
};

inline const QColor kDictionaryFilterColor{0xD9, 0xFF, 0xFF};  // 16777177 of the window system
inline constexpr int kDictionaryNavigatorHeight = 42;

// Lays the tab out on `page`, the grid above, the buttons below.
DictionaryTab MakeDictionaryTab(QWidget* page, const DictionaryTabDesign& design);
// Binds grid and navigator to the table (null: to nothing) and shows the design's columns.
void AttachDictionary(const DictionaryTab& tab, db::Table* table, const DictionaryTabDesign& design);
// Focuses the grid and sends it the key, as the user pressing it there.
void SendGridKey(TDBHintGrid* grid, int key);
