// The nomenclature sheet.
#include "app/semantic/windows/nomen_sheet_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>
#include <vector>

#include "app/semantic/dm_nomen.h"
#include "app/semantic/dmc_cadaster.h"
#include "app/shell/helpers/error_box.h"
#include "formkit/better_navigator.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "platform/db/table.h"

namespace {

using Nomen = TNomenSheetDlg;

// One dictionary's tab: its caption, the names of its grid, navigator and renumbering button, the
// columns and the navigator's hints for insert, delete and edit.
struct TabDesign {
  const char* caption;
  const char* grid;
  const char* navigator;
  const char* button;
  std::vector<GridColumn> columns;
  const char* insertHint;
  const char* deleteHint;
  const char* editHint;
};

// Rows are read as kTabs[dictionary], so their order must follow the values of the Dictionary
// enumeration. Table() maps the same values to database tables; a row moved here alone would put
// one dictionary's caption and columns over another's data.
const TabDesign kTabs[Nomen::kDictionaryCount] = {
    {"Улици", "gridUlici", "bnUlici", "btnUlicPrenomerirane",
     {{"CodUlic", "Номер"}, {"Prefix", "Преф."}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}, {"Grao", "ГРАО"}},
     "Нова улица", "Изтриване на улица", "Редактиране на улица"},
    {"Местности", "gridMestnosti", "bnMestnosti", "btnMestPrenomerirane",
     {{"CodMest", "Номер"}, {"Prefix", "Преф."}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}},
     "Нова местност", "Изтриване на местност", "Редактиране на местност"},
    {"Издатели", "gridIzdateli", "bnIzdateli", "btnRenumber",
     {{"CodIzd", "Номер"}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}},
     "Нов издател", "Изтриване на издател", "Редактиране на издател"}};

// The buttons left visible; MakeTab hides those that are not in this set. A button added here also
// needs a caption below and a hint in MakeTab.
const std::set<TNavigateBtn> kNavigatorButtons = {nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh};
// Captions go by button position, not by name: four blanks come first, then the six texts in the
// order of the visible buttons. A text inserted in the middle shifts the captions after it.
const QStringList kNavigatorCaptions = {"", "", "", "", "Вмъкване", "Изтриване", "Редактиране",
                                        "Запис", "Отказ", "Обновяване"};

}  // namespace

TNomenSheetDlg::TNomenSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document) {
  NomenSheet = MakePage("NomenSheetDlg", "NomenSheet", "Номенклатури", {kDesignWidth, kDesignHeight});
  PageControl2 = new QTabWidget(NomenSheet);
  PageControl2->setObjectName("PageControl2");
  PageControl2->setTabPosition(QTabWidget::West);
  (new QVBoxLayout(NomenSheet))->addWidget(PageControl2);
  // MakeTab both fills tabs_[d] and appends the page, so the tab index equals the Dictionary
  // value. The setCurrentIndex(kStreets) below relies on that.
  for (int d = 0; d < kDictionaryCount; ++d) MakeTab(static_cast<Dictionary>(d));
  PageControl2->setCurrentIndex(kStreets);
}

// The tables belong to dmNomen, not to the sheet, so the grids and navigators let go of them here,
// before Qt destroys the child widgets later in the teardown.
TNomenSheetDlg::~TNomenSheetDlg() {
  for (const Tab& tab : tabs_) {
    tab.grid->SetDataSet(nullptr);
    tab.navigator->SetDataSet(nullptr);
  }
}

// Dereferences dmNomen, so it must exist by the time this is called. Any value other than streets
// and localities falls to the issuers.
db::Table& TNomenSheetDlg::Table(Dictionary dictionary) const {
  switch (dictionary) {
    case kStreets: return dmNomen->tblUlici;
    case kLocalities: return dmNomen->tblMestnosti;
    default: return dmNomen->tblIzdateli;
  }
}

// Builds one page from its kTabs row, wires its buttons and appends it to PageControl2. The page
// gets its data last, and only if dmNomen exists; otherwise the controls are there without a
// table.
void TNomenSheetDlg::MakeTab(Dictionary dictionary) {
  const TabDesign& design = kTabs[dictionary];
  auto* page = new QWidget;
  Tab& tab = tabs_[dictionary];
  tab.grid = new TDBHintGrid(page);
  tab.grid->setObjectName(design.grid);
  tab.grid->EnableSearchText = false;
  tab.grid->SetEditing(true);
  tab.grid->FilterColor = kFilterColor;
  tab.navigator = new TBetterNavigator(page);
  tab.navigator->setObjectName(design.navigator);
  // Captions stay under their glyphs: the navigator keeps its own height.
  tab.navigator->setFixedHeight(kNavigatorHeight);
  tab.navigator->SetCaptions(kNavigatorCaptions);
  // The list starts with an empty hint for each button and is then filled by enumeration value, so
  // the hidden buttons keep empty ones.
  QStringList hints(kNavButtonCount);
  hints[nbInsert] = design.insertHint;
  hints[nbDelete] = design.deleteHint;
  hints[nbEdit] = design.editHint;
  hints[nbPost] = "Запис на редакциите";
  hints[nbCancel] = "Отказ от редакциите";
  hints[nbRefresh] = "Обновяване";
  tab.navigator->SetHints(hints);
  // count() on a set is 0 or 1 and serves directly as the visibility: nbPost gives 1 and is shown,
  // a button missing from the set gives 0 and is hidden.
  for (int b = 0; b < kNavButtonCount; ++b)
    tab.navigator->Button(static_cast<TNavigateBtn>(b))->setVisible(kNavigatorButtons.count(static_cast<TNavigateBtn>(b)));
  auto* search = new QPushButton("Търсене", page);
  auto* filter = new QPushButton("Филтър", page);
  tab.renumber = new QPushButton("Преномериране", page);
  tab.renumber->setObjectName(design.button);
  if (dictionary == kIssuers) tab.renumber->setToolTip("Задаване на поредни номера на издателите");
  // The dictionary is captured by value, so a button keeps acting on the tab it was made for,
  // whichever tab is current.
  connect(search, &QPushButton::clicked, this, [this, dictionary] { Search(dictionary); });
  connect(filter, &QPushButton::clicked, this, [this, dictionary] { Filter(dictionary); });
  connect(tab.renumber, &QPushButton::clicked, this, [this, dictionary] { Renumber(dictionary); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(tab.navigator, 1);
  buttons->addWidget(search);
  buttons->addWidget(filter);
  buttons->addWidget(tab.renumber);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(tab.grid);
  layout->addLayout(buttons);
  PageControl2->addTab(page, design.caption);
  if (dmNomen) Attach(dictionary);
}

// Used when a tab is built and again after a renumbering, which detaches the controls. The columns
// are therefore set up anew with each attach.
void TNomenSheetDlg::Attach(Dictionary dictionary) {
  Tab& tab = tabs_[dictionary];
  tab.grid->SetDataSet(&Table(dictionary));
  tab.navigator->SetDataSet(&Table(dictionary));
  ShowGridColumns(*tab.grid, kTabs[dictionary].columns);
}

// Hands the grid a key press as if the user had typed it. sendEvent delivers before it returns and
// does not take ownership, so the event can live on the stack; postEvent would need one from the
// heap.
void TNomenSheetDlg::SendKey(Dictionary dictionary, int key) {
  TDBHintGrid* grid = tabs_[dictionary].grid;
  grid->setFocus();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(grid, &press);
}

// Works through the grid's own key handling, so the button does what F3 does in the grid; Filter
// below does the same with F4.
void TNomenSheetDlg::Search(Dictionary dictionary) { SendKey(dictionary, Qt::Key_F3); }
void TNomenSheetDlg::Filter(Dictionary dictionary) { SendKey(dictionary, Qt::Key_F4); }

// Runs in three steps: detach both controls, let dmNomen walk the table, attach again. The
// exception is caught here so that the last step is reached after a failure too.
void TNomenSheetDlg::Renumber(Dictionary dictionary) {
  Tab& tab = tabs_[dictionary];
  // The screen does not follow the walk.
  tab.grid->SetDataSet(nullptr);
  tab.navigator->SetDataSet(nullptr);
  try {
    dmNomen->Renumber(Table(dictionary));
  } catch (const std::exception& e) {
    // A walk that stops half way can leave a row in edit or insert state. Cancelling drops that
    // pending row before the controls are attached to the table again.
    db::Table& table = Table(dictionary);
    if (table.state() == db::DataSetState::Edit || table.state() == db::DataSetState::Insert) table.cancel();
    ShowErrorBox(e, kSeverityWarning);
  }
  Attach(dictionary);
}
