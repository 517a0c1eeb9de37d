// The register queries dialog.
#include "app/gui/reports/print/spravki_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/shell/shell_windows.h"
#include "formkit/better_group_box.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_export.h"
#include "layerstore/day_number.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// What the dialog offers for a table: its filters and whether rows are asked for by a range. Named,
// not anonymous: the register's row below holds it.
namespace spravki_dlg {
// Filled by CadastreOptions and RegulationOptions and read by cbTablesChange. An empty filters
// list hides the filter box, which makes FilterIndex answer 0; ranged decides whether the range
// box is shown over the table.
struct TableOptions {
  std::vector<const char*> filters;
  bool ranged = false;
};
}  // namespace spravki_dlg
using spravki_dlg::TableOptions;

namespace {

// The order is that of TSpravkiTexts::CadastreTable: the combo box is filled from this array, and
// its index goes unchanged to CadastreOptions, CadastreTable and AddTableColumns. A name moved
// here without the enum would open another table than the one it names.
const char* const kSpravkiCadastreTables[] = {"Имоти",       "Собственици", "Документи",
                                              "Ограничения", "Сервитути",   "Геодезични точки",
                                              "Улици",       "Местности",   "Издатели"};
// In the order of TSpravkiTexts::RegulationTable, for the same reason.
const char* const kSpravkiRegulationTables[] = {"Регул. контури", "Заповеди", "Отреждания", "Придаваеми места"};
// Parallel to kSpravkiCadastreTables: PrintTitle picks the title by the combo box index, so an
// entry added to one array needs its counterpart in the other.
const char* const kCadastreTitles[] = {"Таблица имоти",       "Таблица собственици", "Таблица документи",
                                       "Таблица ограничения", "Таблица сервитути",   "Таблица геодезични точки",
                                       "Таблица улици",       "Таблица местности",   "Таблица издатели"};
const char* const kRegulationTitles[] = {"Таблица регулационни контури", "Таблица заповеди", "Таблица отреждания",
                                         "Таблица придаваеми места"};
constexpr const char* kImotRange = "Ограничение по Номер на имот";
constexpr const char* kReportsIni = "TrvReports.ini";
constexpr const char* kReportsUser = "Tarvix";
constexpr const char* kPadFailed = "Справката по данни от PAD не може да бъде изпълнена.";

// A number bound of an edit: false, and nothing set, for a text without a number.
bool ParseBound(const QLineEdit& edit, std::int32_t& a, std::int32_t& b, std::int32_t& c, std::int32_t& d) {
  // Parsed into a local array first, so that a text that fails halfway leaves the caller's numbers
  // as they were.
  std::int32_t parts[4] = {};
  try {
    // A text being typed ("502.") is no bound yet.
    if (!ImotNumber::ParseImotNumber(edit.text().toStdString(), parts[0], parts[1], parts[2], parts[3])) return false;
  } catch (const Exception&) {
    // A text the parser rejects by throwing counts as no bound, the same as one it answers false
    // for. This runs on each keystroke, so an error box here would interrupt the typing.
    return false;
  }
  a = parts[0], b = parts[1], c = parts[2], d = parts[3];
  return true;
}

void SetQueryGridLook(TDBHintGrid& grid) {
  grid.EnableSearchText = false;
  // The number is 0xFFFFD9 with red in its lowest byte, while QColor takes red first: hence 0xD9,
  // 0xFF, 0xFF.
  grid.FilterColor = QColor(0xD9, 0xFF, 0xFF);  // 16777177 as the grids' filter colour
}

// The radio buttons of the group, in their order, numbered from 0 in a button group of the box.
QButtonGroup* NumberedButtons(QGroupBox* box) {
  // The box is the parent of the group and so deletes it.
  auto* buttons = new QButtonGroup(box);
  int id = 0;
  // Only direct children are taken, and findChildren gives them in the order they were added to
  // the box. The ids therefore follow the form's layout code, and rgNomenTypeClick and
  // rgNomenNaredbaClick depend on them.
  for (QRadioButton* button : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    buttons->addButton(button, id++);
  return buttons;
}

// The table page's filters of a table, the first "Всички", and whether it ranges by typed numbers.
TableOptions CadastreOptions(int table) {
  // The position of a filter's text is the id of its radio button and the number CadastreTable
  // tests. For the properties "Без улица" stands at 2, so filter == 2 there must run
  // QueryImotiWithoutUlica. Tables that fall to the default have neither filters nor a range.
  switch (table) {
    case TSpravkiTexts::kImoti: return {{"Всички", "Без собственик", "Без улица", "Без местност"}, true};
    case TSpravkiTexts::kPersons: return {{"Всички", "Без собственост"}, true};
    case TSpravkiTexts::kDocs: return {{"Всички", "Неизползвани"}, false};
    default: return {};
  }
}

TableOptions RegulationOptions(int table) { return {{}, table == TSpravkiTexts::kRegConturi}; }

}  // namespace

// A register the dialog queries: its tables with their printed titles and options, how they are
// opened for the dialog and let go after it, the rows of each, and the cadastral register's parcels
// and PAD database where the register has them.
struct TSpravkiDlg::Register {
  // Tells whether this row serves the register the texts have taken; the other functions of a row
  // may be called only when it does, since they dereference that register.
  bool (*holds)(const TSpravkiTexts& texts);
  // Both lists are indexed by the table number that options and rows take.
  std::vector<const char*> tables, titles;
  TableOptions (*options)(int table);
  // Pointers to members, called on the dialog as (this->*register_->open)(). FormCreate calls open
  // once, and done calls close through FormClose.
  void (TSpravkiDlg::*open)();
  void (TSpravkiDlg::*close)();
  // Gives the rows to show: either a register's own table, which the dialog does not own, or a
  // query kept in tableSpravkaQ_. Null for an unknown table index.
  db::DataSet* (TSpravkiDlg::*rows)(int table, int filter);
  // Null means that the register has no parcels; ShowKadRegister then does nothing.
  CSDImoti* (*parcels)(const TSpravkiTexts& texts);
  // Null hides the PAD page and leaves its grid without rows.
  CSDPad* (*pad)(const TSpravkiTexts& texts);
};

const TSpravkiDlg::Register* TSpravkiDlg::RegisterOf(const TSpravkiTexts& texts) {
  // Built once and kept for the program's life, so the pointer a dialog holds in register_ stays
  // valid. Another kind of register is added as one more row, with no switch elsewhere in the
  // dialog to extend.
  static const Register kRegisters[] = {
      {[](const TSpravkiTexts& texts) { return texts.Cadastre() != nullptr; },
       {std::begin(kSpravkiCadastreTables), std::end(kSpravkiCadastreTables)},
       {std::begin(kCadastreTitles), std::end(kCadastreTitles)},
       CadastreOptions,
       &TSpravkiDlg::OpenCadastre,
       &TSpravkiDlg::CloseCadastre,
       &TSpravkiDlg::CadastreTable,
       [](const TSpravkiTexts& texts) { return &texts.Cadastre()->Imoti(); },
       [](const TSpravkiTexts& texts) { return texts.Cadastre()->GetPad(); }},
      {[](const TSpravkiTexts& texts) { return texts.Regulation() != nullptr; },
       {std::begin(kSpravkiRegulationTables), std::end(kSpravkiRegulationTables)},
       {std::begin(kRegulationTitles), std::end(kRegulationTitles)},
       RegulationOptions,
       &TSpravkiDlg::OpenRegulation,
       &TSpravkiDlg::CloseRegulation,
       &TSpravkiDlg::RegulationTable,
       [](const TSpravkiTexts&) -> CSDImoti* { return nullptr; },
       [](const TSpravkiTexts&) -> CSDPad* { return nullptr; }},
  };
  // The first row that holds wins, so the cadastre comes before the regulation.
  for (const Register& row : kRegisters)
    if (row.holds(texts)) return &row;
  // Neither kind is current: each use of register_ has to check for null, and the dialog then
  // opens with an empty table list.
  return nullptr;
}

// Called only from the rows of their own register.
CSDCadaster& TSpravkiDlg::Cadastre() const { return *texts_.Cadastre(); }
CSDRegulacia& TSpravkiDlg::Regulation() const { return *texts_.Regulation(); }

TSpravkiDlg::TSpravkiDlg(QWidget* owner, CSDReportServicesImp& services)
    : TSDReportForm(owner, services), texts_(*services.GetDocument()) {
  // Has to come before RegisterOf, which looks at the cadastre and regulation pointers this call
  // sets. The choice is made once, so the dialog stays with the register that was current when it
  // was made.
  texts_.TakeCurrentRegister();
  register_ = RegisterOf(texts_);
  setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  kadRegOgr->SetShowMinimizeBtn(false);
  kadRegOgr->SetEnable(false);
  for (TDBHintGrid* grid : {dgKadReg, dgTables, dgPad}) SetQueryGridLook(*grid);
  nomenType_ = NumberedButtons(rgNomenType);
  nomenNaredba_ = NumberedButtons(rgNomenNaredba);
  // Starts empty, because the filter's buttons depend on the table; SetFilter makes them anew for
  // each one.
  filter_ = new QButtonGroup(rgFilter);

  // The handlers that run queries go through Guarded, since an exception must not leave a slot and
  // pass through Qt's event loop.
  connect(pcReports, &QTabWidget::currentChanged, this, [this] { Guarded([this] { pcReportsChange(); }); });
  connect(cbTables, &QComboBox::activated, this, [this] { Guarded([this] { cbTablesChange(); }); });
  connect(cbPadSpravka, &QComboBox::activated, this, [this] { Guarded([this] { ShowPadSpravka(); }); });
  kadRegOgr->OnCheck = [this] { Guarded([this] { boundChanged(); }); };
  connect(ebMin, &QLineEdit::textChanged, this, [this] { Guarded([this] { boundChanged(); }); });
  connect(ebMax, &QLineEdit::textChanged, this, [this] { Guarded([this] { boundChanged(); }); });
  connect(filter_, &QButtonGroup::idClicked, this, [this] { Guarded([this] { rgFilterClick(); }); });
  connect(cbNoHist, &QCheckBox::clicked, this, [this] { Guarded([this] { ShowKadRegister(); }); });
  // idClicked answers only to the user's click, not to setChecked. That is why FormCreate calls
  // both nomenclature handlers itself to bring the texts in line with the buttons' initial state.
  connect(nomenType_, &QButtonGroup::idClicked, this, [this] { rgNomenTypeClick(); });
  connect(nomenNaredba_, &QButtonGroup::idClicked, this, [this] { rgNomenNaredbaClick(); });
  connect(cbEkatte, &QCheckBox::clicked, this, [this] {
    texts_.Ekatte = cbEkatte->isChecked();
    // Only the register's grid is refreshed, as the option concerns the numbers of that grid.
    dgKadReg->Model()->RefreshTexts();
  });
  connect(cbHideIdeal, &QCheckBox::clicked, this, [this] {
    texts_.HideIdeal = cbHideIdeal->isChecked();
    RepaintActive();
  });
  connect(btnPrint, &QPushButton::clicked, this, [this] { acPrintExecute(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  // Last, because it uses the button groups and the grids prepared above. It is not wrapped in
  // Guarded, so a failure to open the register goes to whoever makes the dialog.
  FormCreate();
}

// The queries are members and are destroyed right after this body, while the grids are child
// widgets that live until the QWidget base is destroyed. Without the detaching they would point at
// freed queries in between.
TSpravkiDlg::~TSpravkiDlg() {
  // The grids let go of the queries before they go.
  for (TDBHintGrid* grid : {dgKadReg, dgTables, dgPad}) grid->SetDataSet(nullptr);
}

void TSpravkiDlg::Guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TSpravkiDlg::FormCreate() {
  // Both conditions are needed: there may be no known register, or a register without a PAD
  // database.
  pcReports->setTabVisible(kPadPage, register_ && register_->pad(texts_));
  if (register_) (this->*register_->open)();
  rgNomenNaredbaClick();
  rgNomenTypeClick();
  kadRegOgr->setTitle(kImotRange);
  ShowKadRegister();
}

int TSpravkiDlg::Execute(int) {
  // The list is filled here and not in the constructor; no table is opened by it, since its rows
  // are fetched only when the table page is entered.
  FillTablesList();
  exec();
  return kClosed;
}

void TSpravkiDlg::done(int result) {
  // QDialog comes through done on accept, on reject and on the window's close button, so this one
  // place covers them all. Guarded keeps a failing close from stopping the dialog from ending.
  Guarded([this] { FormClose(); });
  TSDReportForm::done(result);
}

void TSpravkiDlg::FormClose() {
  texts_.ForgetImot();
  if (register_) (this->*register_->close)();
}

// The cadastre's tables are not opened here: Bind and ShowKadRegister open each one when it is
// first needed.
void TSpravkiDlg::OpenCadastre() { CadastreClf().Reconnect(); }

void TSpravkiDlg::OpenRegulation() {
  // The regulation's tables are all opened in advance, unlike the cadastre's; Bind's later Open
  // then meets a table already open.
  CSDRegulacia& regulation = Regulation();
  regulation.Izdateli().Open();
  regulation.Conturi().Open();
  regulation.PriMesta().Open();
  regulation.Zapovedi().Open();
  regulation.Otrejdania().Open();
}

void TSpravkiDlg::CloseCadastre() {
  CSDCadaster& cadastre = Cadastre();
  // These are the two tables on which CadastreTable chooses an index. It is taken off while the
  // table is still open, so the choice does not outlast the dialog.
  for (CSDCadBase* table : {static_cast<CSDCadBase*>(&cadastre.Imoti()), static_cast<CSDCadBase*>(&cadastre.Persons())})
    if (table->Table().isOpen()) table->Table().setIndexName("");
  cadastre.Close();
}

void TSpravkiDlg::CloseRegulation() {
  CSDRegulacia& regulation = Regulation();
  // The document may have no cadastre beside the regulation, hence the test.
  if (CSDCadaster* cadastre = texts_.Document().RegisterOf<CSDCadaster>(kCadastreLid)) cadastre->Imoti().Close();
  if (regulation.Conturi().Table().isOpen()) regulation.Conturi().Table().setIndexName("");
  regulation.Close();
}

void TSpravkiDlg::FillTablesList() {
  cbTables->clear();
  if (register_)
    for (const char* table : register_->tables) cbTables->addItem(table);
  // An index of -1 when there is no register; the handlers then take empty options and show no
  // rows.
  cbTables->setCurrentIndex(cbTables->count() > 0 ? 0 : -1);
}

void TSpravkiDlg::PlaceRangeBox(QWidget* page) {
  // One range box serves two pages and moves between their layouts: first on the register page,
  // second on the table page.
  QVBoxLayout* layout = page == TabSheet1 ? layoutPage1 : layoutPage2;
  if (kadRegOgr->parentWidget() != page) {
    // Qt hides a widget when its parent changes, so the callers have to show it again after this:
    // pcReportsChange with show, cbTablesChange with setVisible.
    kadRegOgr->setParent(page);
    layout->insertWidget(page == TabSheet1 ? 0 : 1, kadRegOgr);
  }
}

void TSpravkiDlg::pcReportsChange() {
  switch (pcReports->currentIndex()) {
    case kRegisterPage:
      // rgFilterClick may have left the box disabled on the table page.
      kadRegOgr->setEnabled(true);
      PlaceRangeBox(TabSheet1);
      kadRegOgr->setTitle(kImotRange);
      kadRegOgr->show();
      rgFilter->hide();
      ShowKadRegister();
      break;
    case kTablePage:
      // Before cbTablesChange, which decides whether the box is visible; moving it afterwards
      // would hide it again.
      PlaceRangeBox(TabSheet2);
      kadRegOgr->setEnabled(true);
      cbTablesChange();
      break;
    case kPadPage:
      rgFilter->hide();
      ShowPadSpravka();
      break;
  }
}

void TSpravkiDlg::SetFilter(const std::vector<const char*>& items, bool shown) {
  // buttons() returns a copy of the list, so removing from the group does not disturb the loop.
  // Deleting at once is possible because a click on one of these buttons leads to rgFilterClick,
  // which does not come back here.
  for (QAbstractButton* button : filter_->buttons()) {
    filter_->removeButton(button);
    delete button;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(items[i]), rgFilter);
    rgFilter->layout()->addWidget(button);
    // The id is the index of the filter's text, and the first is checked, so a new table starts
    // unfiltered. setChecked emits no idClicked, so the rows are not fetched here.
    filter_->addButton(button, static_cast<int>(i));
    button->setChecked(i == 0);
  }
  rgFilter->setVisible(shown);
}

// isHidden tells of an explicit hide, whereas isVisible would also be false while the page itself
// is not shown. With no button checked the id is -1, which is raised to 0, the unfiltered rows.
int TSpravkiDlg::FilterIndex() const { return rgFilter->isHidden() ? 0 : std::max(filter_->checkedId(), 0); }

void TSpravkiDlg::cbTablesChange() {
  {
    // Emptying the bounds is no edit of the user's: the page runs once, below.
    const QSignalBlocker min(ebMin), max(ebMax);
    ebMin->clear();
    ebMax->clear();
  }
  // The old filter and bounds belong to the table shown before, so they are replaced before
  // ShowTableSpravka reads them.
  const TableOptions options = register_ ? register_->options(cbTables->currentIndex()) : TableOptions{};
  SetFilter(options.filters, !options.filters.empty());
  kadRegOgr->setEnabled(true);
  kadRegOgr->setVisible(options.ranged);
  ShowTableSpravka();
}

void TSpravkiDlg::boundChanged() {
  switch (pcReports->currentIndex()) {
    // The range box and the two edits are shared, so the page in front decides whose rows are
    // fetched again.
    case kRegisterPage: return ShowKadRegister();
    case kTablePage: return ShowTableSpravka();
    default: return;
  }
}

void TSpravkiDlg::rgFilterClick() {
  // A filter above 0 shows a query that takes no range, so the range box is switched off and
  // disabled; returning to the first filter enables it again.
  if (filter_->checkedId() > 0) {
    kadRegOgr->SetEnable(false);
    kadRegOgr->setEnabled(false);
  } else {
    kadRegOgr->setEnabled(true);
  }
  ShowTableSpravka();
}

void TSpravkiDlg::rgNomenTypeClick() {
  const int mode = nomenType_->checkedId();
  // Checked before the cast, as -1 (no button checked) would become 255 in a std::uint8_t.
  texts_.Texts.DisplayMode = static_cast<std::uint8_t>(mode >= 0 && mode <= 2 ? mode : 0);
  RepaintActive();
}

void TSpravkiDlg::rgNomenNaredbaClick() {
  // The second button has id 1; the first, or none checked, gives false.
  texts_.Texts.Numbering14 = nomenNaredba_->checkedId() == 1;
  RepaintActive();
}

TDBHintGrid* TSpravkiDlg::ActiveGrid() const {
  switch (pcReports->currentIndex()) {
    case kRegisterPage: return dgKadReg;
    case kTablePage: return dgTables;
    default: return dgPad;
  }
}

// The other grids need no repaint: entering a page runs its query again, and their texts are then
// made with the options of that moment.
void TSpravkiDlg::RepaintActive() { ActiveGrid()->Model()->RefreshTexts(); }

void TSpravkiDlg::ShowKadRegister() {
  CSDImoti* parcels = register_ ? register_->parcels(texts_) : nullptr;
  if (!parcels) return;
  CSDImoti& imoti = *parcels;
  imoti.Open();
  // The table page works on the same Imoti table and may have left its index IMOTIUNIQUE set.
  imoti.Table().setIndexName("");
  TSDImotBaseData start, end;
  // The user types no EKATTE; both bounds take the document's.
  start.eknm = end.eknm = texts_.Document().EKNM;
  bool hasStart = false, hasEnd = false;
  if (kadRegOgr->Checked()) {
    // Each end is passed on its own, so a lone start or a lone end ranges too, and a text without
    // a number passes null for that end.
    hasStart = ParseBound(*ebMin, start.identm, start.identi, start.identn, start.identa);
    hasEnd = !ebMax->text().isEmpty() && ParseBound(*ebMax, end.identm, end.identi, end.identn, end.identa);
  }
  // The grid has to let go of the old query before reset frees it. The old one is also gone before
  // the new one is made, so if the new query throws, the grid stays empty.
  dgKadReg->SetDataSet(nullptr);
  kadRegQ_.reset();
  kadRegQ_ = imoti.QueryImotiRange(cbNoHist->isChecked(), hasStart ? &start : nullptr, hasEnd ? &end : nullptr,
                                   day_number::Today());
  dgKadReg->SetDataSet(kadRegQ_.get());
  texts_.AddRegisterColumns(*dgKadReg);
}

// The key range of typed numbers over (EKATTE, four parts): the start from `min`, the raised end
// from `max`, each only when its text holds a number; false when neither does.
bool TSpravkiDlg::NumberRange(std::vector<db::Value>& low, std::vector<db::Value>& high) const {
  const std::int32_t eknm = texts_.Document().EKNM;
  std::int32_t lo[4] = {}, hi[4] = {};
  // The EKATTE stands in the lower key even without a typed start, so the range begins at the
  // document's own settlement. A missing end leaves high empty: with only a start typed, low has
  // five values and high none.
  low = {eknm};
  high.clear();
  const bool hasLow = ParseBound(*ebMin, lo[0], lo[1], lo[2], lo[3]);
  const bool hasHigh = ParseBound(*ebMax, hi[0], hi[1], hi[2], hi[3]);
  if (hasLow) low.insert(low.end(), {lo[0], lo[1], lo[2], lo[3]});
  if (hasHigh) {
    // Done only to a parsed end; the raised numbers go into the key and the edit keeps what was
    // typed.
    ImotNumber::RaiseImotNumberEnd(hi[0], hi[1], hi[2], hi[3]);
    high = {eknm, hi[0], hi[1], hi[2], hi[3]};
  }
  return hasLow || hasHigh;
}

// The second test matters because a box disabled by a filter must not range the rows.
bool TSpravkiDlg::Bounded() const { return kadRegOgr->Checked() && kadRegOgr->isEnabled(); }

db::Table& TSpravkiDlg::Bind(CSDCadBase& object) {
  object.Open();
  // Remembered so that the next ShowTableSpravka can take the index and range off this table
  // before another is shown. It is set even when a filter's query is shown instead of the table.
  currentTable_ = &object.Table();
  currentTable_->first();
  return *currentTable_;
}

db::DataSet* TSpravkiDlg::Query(std::unique_ptr<db::Query> query) {
  // Keeps the query alive for as long as the grid shows it. ShowTableSpravka detaches the grid
  // beforehand, so replacing the old query here leaves no grid pointing at it.
  tableSpravkaQ_ = std::move(query);
  return tableSpravkaQ_.get();
}

db::DataSet* TSpravkiDlg::CadastreTable(int table, int filter) {
  CSDCadaster& cadastre = Cadastre();
  switch (table) {
    case TSpravkiTexts::kImoti: {
      kadRegOgr->setTitle(kImotRange);
      db::Table& t = Bind(cadastre.Imoti());
      if (filter == 1) return Query(cadastre.Imoti().QueryImotiWithoutPrava());
      if (filter == 2) return Query(cadastre.Imoti().QueryImotiWithoutUlica());
      if (filter == 3) return Query(cadastre.Imoti().QueryImotiWithoutMestnost());
      // The range keys are given in the order EKATTE and four number parts, so the index has to be
      // chosen before setRange.
      t.setIndexName("IMOTIUNIQUE");
      t.first();
      std::vector<db::Value> low, high;
      if (Bounded() && NumberRange(low, high))
        t.setRange(low, high, true);
      else
        t.cancelRange();
      return &t;
    }
    case TSpravkiTexts::kPersons: {
      // The same box serves another kind of bound here: the typed text goes into the key as it is,
      // without ParseBound.
      kadRegOgr->setTitle("Ограничение по ЕГН/БУЛСТАТ");
      db::Table& t = Bind(cadastre.Persons());
      t.cancelRange();
      if (filter == 1) return Query(cadastre.Persons().QueryPersonsWithoutPrava());
      t.setIndexName("PERSONSUNIQUE");
      t.first();
      // Owner numbers are compared as texts, both ends kept.
      std::vector<db::Value> low, high;
      if (Bounded() && !ebMin->text().isEmpty()) low.emplace_back(ebMin->text().toStdString());
      if (Bounded() && !ebMax->text().isEmpty()) high.emplace_back(ebMax->text().toStdString());
      // One end is enough; the other key stays empty. With the box unchecked both are empty and
      // the range is cancelled.
      if (!low.empty() || !high.empty())
        t.setRange(low, high);
      else
        t.cancelRange();
      return &t;
    }
    case TSpravkiTexts::kDocs: {
      db::Table& t = Bind(cadastre.Docs());
      return filter == 1 ? Query(cadastre.Docs().QueryUnusedDocs()) : &t;
    }
    case TSpravkiTexts::kOgr: return &Bind(cadastre.Ogr());
    case TSpravkiTexts::kServituti: return &Bind(cadastre.Servituti());
    case TSpravkiTexts::kGeosets: return &Bind(cadastre.Geosets());
    case TSpravkiTexts::kUlici: return &Bind(cadastre.Ulici());
    case TSpravkiTexts::kMestnosti: return &Bind(cadastre.Mestnosti());
    case TSpravkiTexts::kIzdateli: return &Bind(cadastre.Izdateli());
    default: return nullptr;
  }
}

db::DataSet* TSpravkiDlg::RegulationTable(int table, int) {
  CSDRegulacia& regulation = Regulation();
  switch (table) {
    case TSpravkiTexts::kRegConturi: {
      kadRegOgr->setTitle("Ограничение по Номер на парцел");
      db::Table& t = Bind(regulation.Conturi());
      t.cancelRange();
      // Chosen before the range for the same reason as with the properties: NumberRange builds
      // keys for an index of EKATTE and number.
      t.setIndexName("IX_RegContur");
      t.first();
      // A checked box always ranges: a missing end is no upper bound.
      std::vector<db::Value> low, high;
      if (Bounded()) {
        // The result is not needed: with neither number typed, low still holds the EKATTE, and the
        // range starts from it.
        NumberRange(low, high);
        t.setRange(low, high, true);
      }
      return &t;
    }
    case TSpravkiTexts::kZapovedi: return &Bind(regulation.Zapovedi());
    case TSpravkiTexts::kOtrejdania: return &Bind(regulation.Otrejdania());
    case TSpravkiTexts::kPriMesta: return &Bind(regulation.PriMesta());
    default: return nullptr;
  }
}

void TSpravkiDlg::ShowTableSpravka() {
  // The table may have been closed since it was bound, so it is reset only while open.
  if (currentTable_ && currentTable_->isOpen()) {
    currentTable_->setIndexName("");
    currentTable_->cancelRange();
  }
  // Detached before the query is freed, as in ShowKadRegister; the steps after this may also
  // return without rows.
  dgTables->SetDataSet(nullptr);
  tableSpravkaQ_.reset();
  // The remembered property could be stale by the time the new rows ask for the same identifier.
  texts_.ForgetImot();
  const int table = cbTables->currentIndex();
  db::DataSet* rows = register_ ? (this->*register_->rows)(table, FilterIndex()) : nullptr;
  if (!rows) return;
  dgTables->SetDataSet(rows);
  texts_.AddTableColumns(*dgTables, table);
}

void TSpravkiDlg::ShowPadSpravka() {
  dgPad->SetDataSet(nullptr);
  padSpravkaQ_.reset();
  // Cleared before the early returns below, so that no headings of an earlier report stay over an
  // empty grid.
  TSpravkiTexts::ClearColumns(*dgPad);
  CSDPad* pad = register_ ? register_->pad(texts_) : nullptr;
  if (!pad) return;
  const int report = cbPadSpravka->currentIndex();
  try {
    padSpravkaQ_ =
        report == TSpravkiTexts::kPadImoti ? pad->Imoti.QueryOwnersReport() : pad->Aparts.QueryApartOwnersReport();
    // A missing query is turned into an exception, so that it takes the same path as a failing
    // one: the message, then no rows and no columns.
    if (!padSpravkaQ_) throw Exception(kPadFailed);
  } catch (const std::exception& e) {
    // No columns stay over a query that is not there.
    ShowErrorBox(e, kSeverityError);
    return;
  }
  dgPad->SetDataSet(padSpravkaQ_.get());
  texts_.AddPadColumns(*dgPad, report);
}

std::string TSpravkiDlg::PrintTitle() const {
  switch (pcReports->currentIndex()) {
    case kRegisterPage: return "Кадастрален регистър на недвижимите имоти";
    case kPadPage: return "Данни от PAD";
    default: break;
  }
  // On the table page the title follows the table chosen; the index is checked because it is -1
  // when the list is empty, and then the title is empty too.
  const int table = cbTables->currentIndex();
  if (register_ && table >= 0 && table < static_cast<int>(register_->titles.size())) return register_->titles[table];
  return {};
}

void TSpravkiDlg::acPrintExecute() {
  InitReportsUnit(kReportsIni, kReportsUser);
  // Prints the grid of the page in front, with the rows and columns it has at that moment.
  PrintGrid(ActiveGrid(), kReportsUser, PrintTitle(), "", "");
}

void RegisterSpravki(ShellWindows& windows) {
  windows.Register(Windows::kRegisterQueries,
                   std::function<void(QWidget*, CDocManager&)>([](QWidget* owner, CDocManager& documents) {
                     // With no document open the command does nothing; the dialog's constructor
                     // needs one to bind its texts to.
                     if (!documents.Document) return;
                     CMapDocument& document = *documents.Document;
                     // The dialog lives on the stack: Execute blocks until it is closed, and its
                     // queries are freed on leaving this function.
                     TSpravkiDlg dialog(owner, *CMapReports::Of(document).Services());
                     dialog.Execute(0);
                   }));
}
