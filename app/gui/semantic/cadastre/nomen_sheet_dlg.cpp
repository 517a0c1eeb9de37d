// The nomenclature sheet.
#include "app/gui/semantic/cadastre/nomen_sheet_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>
#include <vector>

#include "app/core/base/helpers/error_box.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/gui/semantic/common/dictionary_tab.h"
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
  // The object name of the button, not its label, which is the same on every tab.
  const char* button;
  DictionaryTabDesign tab;
};

// Indexed by Dictionary, so the entries must keep the order of that enum and of the cases in
// Table. Index 1, kLocalities, is "Местности" here and tblMestnosti there; swapping two entries
// would show one table under the other's caption and columns.
const TabDesign kTabs[Nomen::kDictionaryCount] = {
    {"Улици",
     "btnUlicPrenomerirane",
     {"gridUlici",
      "bnUlici",
      {{"CodUlic", "Номер"}, {"Prefix", "Преф."}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}, {"Grao", "ГРАО"}},
      "Нова улица",
      "Изтриване на улица",
      "Редактиране на улица"}},
    {"Местности",
     "btnMestPrenomerirane",
     {"gridMestnosti",
      "bnMestnosti",
      {{"CodMest", "Номер"}, {"Prefix", "Преф."}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}},
      "Нова местност",
      "Изтриване на местност",
      "Редактиране на местност"}},
    {"Издатели",
     "btnRenumber",
     {"gridIzdateli",
      "bnIzdateli",
      {{"CodIzd", "Номер"}, {"Name", "Име"}, {"Eknm", "ЕКАТТЕ"}},
      "Нов издател",
      "Изтриване на издател",
      "Редактиране на издател"}}};

}  // namespace

TNomenSheetDlg::TNomenSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document) {
  NomenSheet = MakePage("NomenSheetDlg", "NomenSheet", "Номенклатури", {kDesignWidth, kDesignHeight});
  PageControl2 = new QTabWidget(NomenSheet);
  PageControl2->setObjectName("PageControl2");
  PageControl2->setTabPosition(QTabWidget::West);
  (new QVBoxLayout(NomenSheet))->addWidget(PageControl2);
  // Tabs are added in enum order, which makes a tab's index equal to its Dictionary value; the
  // setCurrentIndex call below relies on that.
  for (int d = 0; d < kDictionaryCount; ++d) MakeTab(static_cast<Dictionary>(d));
  PageControl2->setCurrentIndex(kStreets);
}

TNomenSheetDlg::~TNomenSheetDlg() {
  for (const Tab& tab : tabs_) {
    // The tables belong to dmNomen and not to this sheet, so the grid and navigator are unhooked
    // from them before they go away.
    tab.grid->SetDataSet(nullptr);
    tab.navigator->SetDataSet(nullptr);
  }
}

// Dereferences dmNomen without a test, so callers need the data module to exist. Any value other
// than the first two gives the issuers.
db::Table& TNomenSheetDlg::Table(Dictionary dictionary) const {
  switch (dictionary) {
    case kStreets: return dmNomen->tblUlici;
    case kLocalities: return dmNomen->tblMestnosti;
    default: return dmNomen->tblIzdateli;
  }
}

void TNomenSheetDlg::MakeTab(Dictionary dictionary) {
  const TabDesign& design = kTabs[dictionary];
  auto* page = new QWidget;
  const DictionaryTab made = MakeDictionaryTab(page, design.tab);
  // A reference into tabs_, because Attach reads the grid and navigator back from there and they
  // must be stored before it is called.
  Tab& tab = tabs_[dictionary];
  tab.grid = made.grid;
  tab.navigator = made.navigator;
  tab.renumber = new QPushButton("Преномериране", page);
  tab.renumber->setObjectName(design.button);
  if (dictionary == kIssuers) tab.renumber->setToolTip("Задаване на поредни номера на издателите");
  connect(tab.renumber, &QPushButton::clicked, this, [this, dictionary] { Renumber(dictionary); });
  made.buttons->addWidget(tab.renumber);
  PageControl2->addTab(page, design.caption);
  // Without the data module the tab is still built, with its grid and navigator left unattached.
  if (dmNomen) Attach(dictionary);
}

// Used both when a tab is built and after each renumbering, so both paths bind the table with the
// same design.
void TNomenSheetDlg::Attach(Dictionary dictionary) {
  const Tab& tab = tabs_[dictionary];
  AttachDictionary({tab.grid, tab.navigator}, &Table(dictionary), kTabs[dictionary].tab);
}

// Find and filter are the grid's own reactions to F3 and F4; sending the key keeps the public
// methods and the keyboard on one path.
void TNomenSheetDlg::SendKey(Dictionary dictionary, int key) { SendGridKey(tabs_[dictionary].grid, key); }

void TNomenSheetDlg::Search(Dictionary dictionary) { SendKey(dictionary, Qt::Key_F3); }
void TNomenSheetDlg::Filter(Dictionary dictionary) { SendKey(dictionary, Qt::Key_F4); }

void TNomenSheetDlg::Renumber(Dictionary dictionary) {
  Tab& tab = tabs_[dictionary];
  // The screen does not follow the walk.
  tab.grid->SetDataSet(nullptr);
  tab.navigator->SetDataSet(nullptr);
  try {
    dmNomen->Renumber(Table(dictionary));
  } catch (const std::exception& e) {
    db::Table& table = Table(dictionary);
    // An exception can leave the table in the middle of changing a row. The pending edit or insert
    // is cancelled before the table is shown again, and the state is tested because there may be
    // nothing to cancel.
    if (table.state() == db::DataSetState::Edit || table.state() == db::DataSetState::Insert) table.cancel();
    ShowErrorBox(e, kSeverityWarning);
  }
  // Reached after success and after a handled failure alike, as the catch does not rethrow, so the
  // tab gets its table back either way.
  Attach(dictionary);
}
