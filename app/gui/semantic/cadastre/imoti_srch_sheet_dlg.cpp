// The property search sheet. The number and address columns are texts made for the rows the grid
// reads, not for the whole result.
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "platform/db/query.h"

namespace {

// Lets the user pick one of four search groups, runs that group's query on the cadastre and lists
// the rows in a grid with a menu of follow-up actions. SearchBtnClick calls RunSearch, which turns
// the checked group's controls into a query, and ShowRows puts that query into query_ and the
// grid. The grid only points at the query, so it has to be detached before query_ is replaced or
// destroyed. The actions take their ids from query_'s current row and go through the host window,
// doing nothing when the host is no SheetHost.
const std::vector<GridColumn> kResultColumns = {{"eknm", "ЕКАТТЕ"}, {"identm", "Номер"}, {"ulic", "Адрес"}};
constexpr double kStreetRatio = 0.25, kPersonRatio = 0.35;

// A part of the number as typed; 0 for a text that is no integer.
std::int32_t PartOf(const QLineEdit* edit) { return edit->text().toInt(); }

// The row's number and address as the grid shows them; what cannot be made shows empty.
TSDImotCommonData RowRecord(db::DataSet& row) {
  TSDImotCommonData record;
  // The record is rebuilt for each cell text asked for, so the cost follows the rows displayed and
  // not the size of the result.
  semantic::readRow(row, semantic::imotNumberColumns(), record);
  semantic::readRow(row, semantic::imotCommonColumns(), record);
  return record;
}

}  // namespace

TImotiSrchSheetDlg::TImotiSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  ImotiSheet = MakePage("ImotiSrchSheetDlg", "ImotiSheet", "Имоти", {kDesignWidth, kDesignHeight});
  // Null when the host view is not a SheetHost; the uses below test it before they reach for
  // dictionaries or other sheets.
  auto* window = dynamic_cast<SheetHost*>(hostView);

  // Creates the controls on ImotiSheet, so it has to run before any line that touches an edit, a
  // selector or the grid.
  setupUi(ImotiSheet);
  // The map's own code is only a starting value that the user can overwrite; without a map link
  // the edit stays as the form left it.
  if (CadastreMapLink* map = cadaster_->MapLink()) edEKNM->setText(QString::number(map->MapEkatte()));
  clfUlici->SetClfDataSet(window ? &window->DictionarySet(SheetHost::Dictionary::kUlici) : nullptr);
  clfUlici->SetNumberTextRatio(kStreetRatio);
  clfPerson->SetClfDataSet(window ? &window->DictionarySet(SheetHost::Dictionary::kPersons) : nullptr);
  clfPerson->SetNumberTextRatio(kPersonRatio);
  // The four groups are one choice: the one checked is on, the others off.
  for (TBetterGroupBox* group : {grpByNumber, grpByAddress, grpByPerson, grpByOldNum}) {
    group->SetShowEnableBtn(true);
    group->SetShowMinimizeBtn(false);
    group->SetEnable(group == grpByNumber);
    // The group is captured by value, since the loop variable is gone by the time the handler
    // runs.
    group->OnCheck = [this, group] { ChooseGroup(group); };
  }

  connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
  for (QLineEdit* edit : {edEKNM, edRaion, edImot, edSgrada, edAp, edNomer, edOldNum})
    connect(edit, &QLineEdit::returnPressed, this, [this] { SearchBtnClick(); });
  gridResults->installEventFilter(this);
  // The column is bound to identm, one part of the number, but its text is composed from all the
  // number columns of the row.
  gridResults->Model()->SetGetText(
      "identm", [](const db::Field& field) { return ImotNumber::ImotNumberToStr(RowRecord(field.dataSet())); });
  gridResults->Model()->SetGetText("ulic", [this](const db::Field& field) {
    return ImotNumber::GetAddressText(RowRecord(field.dataSet()), cadaster_->Mestnosti(), cadaster_->Ulici());
  });
  connect(gridResults, &QAbstractItemView::doubleClicked, this, [this] { gridResultsDblClick(); });

  acGotoImot = new QAction("За този имот...", this);
  acGotoImot->setObjectName("acGotoImot");
  connect(acGotoImot, &QAction::triggered, this, [this, window] {
    if (window) window->ShowImot(RowValue("id"));
  });
  acMapGotoImot = new QAction("Покажи на картата...", this);
  acMapGotoImot->setObjectName("acMapGotoImot");
  // Takes gr_id, which identifies the polygon, where the other two actions pass the property's id.
  connect(acMapGotoImot, &QAction::triggered, this, [this, window] {
    if (window) ShowImotOnMap(window->Documents(), *Document, RowValue("gr_id"));
  });
  acPrava = new QAction("Права върху този имот...", this);
  acPrava->setObjectName("acPrava");
  connect(acPrava, &QAction::triggered, this, [this, window] {
    if (window) window->ShowImotPrava(RowValue("id"));
  });
  acRefresh = new QAction("Опресняване", this);
  acRefresh->setObjectName("acRefresh");
  connect(acRefresh, &QAction::triggered, this, [this] { RefreshExecute(); });
  // acRefresh is handed over apart from the row actions: ActionListUpdate never disables it, and
  // RefreshExecute itself copes with there being no query.
  mnuImoti = sheets::ResultsMenu(gridResults, ImotiSheet, {acGotoImot, acMapGotoImot, acPrava}, acRefresh,
                                 [this] { ActionListUpdate(); });

  ActionListUpdate();
}

// query_ is freed right after this body, before the base class is torn down, so the grid must let
// go of it first.
TImotiSrchSheetDlg::~TImotiSrchSheetDlg() { gridResults->SetDataSet(nullptr); }

void TImotiSrchSheetDlg::ChooseGroup(TBetterGroupBox* chosen) {
  // All groups go off before the chosen one goes on, so a click on the group that is already on
  // leaves it on and one choice always remains.
  for (TBetterGroupBox* group : {grpByNumber, grpByAddress, grpByPerson, grpByOldNum}) group->SetEnable(false);
  chosen->SetEnable(true);
}

// Null means that there was nothing to search for, which differs from a query that found no rows;
// a failure leaves as an exception.
std::unique_ptr<db::Query> TImotiSrchSheetDlg::RunSearch() {
  CSDImoti& imoti = cadaster_->Imoti();
  if (grpByNumber->Checked()) {
    TSDImotBaseData number;
    // Blank or non-numeric parts become 0: the texts 100, 1, 25, blank and blank give eknm 100,
    // identm 1, identi 25, identn 0 and identa 0.
    number.eknm = PartOf(edEKNM);
    number.identm = PartOf(edRaion);
    number.identi = PartOf(edImot);
    number.identn = PartOf(edSgrada);
    number.identa = PartOf(edAp);
    return imoti.QueryImotiByNumber(number);
  }
  if (grpByAddress->Checked()) {
    // An empty edit is passed as no value rather than as an empty text, so the query can tell a
    // missing number from a given one.
    const std::optional<std::string> addrnum =
        edNomer->text().isEmpty() ? std::nullopt : std::optional(edNomer->text().toStdString());
    return imoti.QueryImotiByAddress(sheets::SelectedId(clfUlici), addrnum);
  }
  if (grpByPerson->Checked()) {
    const std::int32_t person = sheets::SelectedId(clfPerson);
    // 0 stands for no person selected, and then no query is run.
    return person == 0 ? nullptr : imoti.QueryImotiOfPerson(person);
  }
  // The old number is found as typed: its % and _ are no wildcards.
  if (grpByOldNum->Checked() && !edOldNum->text().isEmpty())
    return imoti.QueryImotiByOldIdent(edOldNum->text().toStdString());
  return nullptr;
}

void TImotiSrchSheetDlg::SearchBtnClick() {
  // Stays null when RunSearch throws ESemanticData, so ShowRows then clears the previous result.
  // Exceptions of other types pass through before ShowRows and leave the old rows in place.
  std::unique_ptr<db::Query> rows;
  try {
    rows = RunSearch();
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
  ShowRows(std::move(rows));
}

void TImotiSrchSheetDlg::ShowRows(std::unique_ptr<db::Query> rows) {
  // The assignment below destroys the old query, so the grid is detached first and attached again
  // only once query_ holds the new one, which may be null.
  gridResults->SetDataSet(nullptr);
  query_ = std::move(rows);
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, kResultColumns);
  ActionListUpdate();
}

void TImotiSrchSheetDlg::RefreshExecute() {
  if (!query_) return;
  gridResults->SetDataSet(nullptr);
  // When reopening fails, the error is shown and the query dropped, so that ShowRows clears the
  // grid instead of attaching a closed query.
  if (!sheets::Reopen(*query_, [](const std::exception& e) { ShowErrorBox(e, kSeverityError); })) query_.reset();
  // query_ is moved out and ShowRows stores the same object back, which reuses its attach, column
  // and action steps.
  ShowRows(std::move(query_));
}

std::int32_t TImotiSrchSheetDlg::RowValue(const char* column) const { return sheets::RowValue(query_.get(), column); }

void TImotiSrchSheetDlg::ActionListUpdate() {
  const bool rows = query_ && !query_->isEmpty();
  for (QAction* action : {acGotoImot, acMapGotoImot, acPrava}) action->setEnabled(rows);
}

void TImotiSrchSheetDlg::gridResultsDblClick() {
  // The enabled state is brought up to date first, because it decides on the next line whether
  // there is a row to open.
  ActionListUpdate();
  if (acGotoImot->isEnabled()) acGotoImot->trigger();
}

bool TImotiSrchSheetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gridResults && sheets::IsEnter(event)) {
    gridResultsDblClick();
    // Returning true consumes Enter, so the grid does not also handle the key itself.
    return true;
  }
  return CSDViewPageBase::eventFilter(watched, event);
}
