// The dictionary tab of the nomenclature sheets.
#include "app/gui/semantic/common/dictionary_tab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

#include "formkit/better_navigator.h"
#include "formkit/db_hint_grid.h"
#include "platform/db/table.h"

namespace {

const std::set<TNavigateBtn> kNavigatorButtons = {nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
const QStringList kNavigatorCaptions = {"",      "",      "",          "", "Вмъкване", "Изтриване", "Редактиране",
                                        "Запис", "Отказ", "Обновяване"};

}  // namespace

DictionaryTab MakeDictionaryTab(QWidget* page, const DictionaryTabDesign& design) {
  DictionaryTab tab;
  tab.grid = new TDBHintGrid(page);
  tab.grid->setObjectName(design.grid);
  tab.grid->EnableSearchText = false;
  tab.grid->SetEditing(true);
  tab.grid->FilterColor = kDictionaryFilterColor;
  tab.navigator = new TBetterNavigator(page);
  tab.navigator->setObjectName(design.navigator);
  // Captions stay under their glyphs: the navigator keeps its own height.
  tab.navigator->setFixedHeight(kDictionaryNavigatorHeight);
  tab.navigator->SetCaptions(kNavigatorCaptions);
  QStringList hints(kNavButtonCount);
  hints[nbInsert] = design.insertHint;
  hints[nbDelete] = design.deleteHint;
  hints[nbEdit] = design.editHint;
  hints[nbPost] = "Запис на редакциите";
  hints[nbCancel] = "Отказ от редакциите";
  hints[nbRefresh] = "Обновяване";
  tab.navigator->SetHints(hints);
  for (int b = 0; b < kNavButtonCount; ++b)
    tab.navigator->Button(static_cast<TNavigateBtn>(b))
        ->setVisible(kNavigatorButtons.count(static_cast<TNavigateBtn>(b)));
  tab.search = new QPushButton("Търсене", page);
  tab.filter = new QPushButton("Филтър", page);
  if (design.searchButton) tab.search->setObjectName(design.searchButton);
  if (design.filterButton) tab.filter->setObjectName(design.filterButton);
  TDBHintGrid* grid = tab.grid;
  QObject::connect(tab.search, &QPushButton::clicked, grid, [grid] { SendGridKey(grid, Qt::Key_F3); });
  QObject::connect(tab.filter, &QPushButton::clicked, grid, [grid] { SendGridKey(grid, Qt::Key_F4); });
  tab.buttons = new QHBoxLayout;
  tab.buttons->addWidget(tab.navigator, 1);
  tab.buttons->addWidget(tab.search);
  tab.buttons->addWidget(tab.filter);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(tab.grid);
  layout->addLayout(tab.buttons);
  return tab;
}

void AttachDictionary(const DictionaryTab& tab, db::Table* table, const DictionaryTabDesign& design) {
  tab.grid->SetDataSet(table);
  tab.navigator->SetDataSet(table);
  if (table) ShowGridColumns(*tab.grid, design.columns);
}

void SendGridKey(TDBHintGrid* grid, int key) {
  grid->setFocus();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
}
