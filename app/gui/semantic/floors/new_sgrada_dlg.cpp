// The new-building wizard.
#include "app/gui/semantic/floors/new_sgrada_dlg.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <memory>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/floors/floor_scheme_view.h"
#include "app/gui/semantic/floors/new_sgrada_fields.h"
#include "app/gui/shell/map_view_commands.h"
#include "layerstore/prim_kind.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

// Leads through two pages: on the first a building is found by number or picked on the map, on the
// second a table says which floor schemes to create. Both ways of finding it lead to FillPage,
// which sets imotId_, and a nonzero imotId_ enables the forward action. acForwardExecute reads the
// floor counts and builds rows_; the table only displays rows_, and ShowRows redraws it after a
// change of checks. Create then writes changed counts and the checked schemes in one transaction.
// Execute runs the dialog in a loop, because picking on the map happens while it is closed.
constexpr const char* kHasSchemes = "В сградата вече има етажни схеми";

// Gives a reference into the row, so callers change the flag in place. A column other than the
// first two ends in open, so pass only check columns.
bool& FlagOf(NewSgradaRow& row, int column) {
  switch (column) {
    case kSgCreate: return row.create;
    case kSgContour: return row.contour;
    default: return row.open;
  }
}

void Tell(const char* text) { MessageBoxes::Show(text, "Нова сграда", MessageBoxes::MB_OK); }

}  // namespace

std::vector<NewSgradaRow> NewSgradaRows(std::int32_t et, std::int32_t et1) {
  std::vector<NewSgradaRow> rows;
  const auto add = [&](std::int32_t etaj) {
    NewSgradaRow row;
    row.etaj = etaj;
    row.name = "Етаж " + std::to_string(etaj);
    row.open = etaj == 1;
    rows.push_back(row);
  };
  // Underground floors come first, from the lowest up, and there is no floor 0: et 3 and et1 1
  // give -1, 1, 2, 3. Floor 1 starts as the one to open; with et 0 none does.
  for (std::int32_t e = -et1; e <= -1; ++e) add(e);
  for (std::int32_t e = 1; e <= et; ++e) add(e);
  return rows;
}

void ToggleNewSgradaFlag(std::vector<NewSgradaRow>& rows, int row, int column) {
  // Clicks outside the rows or the check columns change nothing. The range test needs the check
  // columns to be numbered from kSgCreate to kSgOpen.
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < kSgCreate || column > kSgOpen) return;
  bool& flag = FlagOf(rows[row], column);
  flag = !flag;
  // At most one scheme is to be opened, so checking one row unchecks the others. Unchecking it
  // leaves none.
  if (column == kSgOpen && flag)
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      if (r != row) rows[r].open = false;
}

void SetNewSgradaColumn(std::vector<NewSgradaRow>& rows, int column, int mode) {
  for (NewSgradaRow& row : rows) {
    bool& flag = FlagOf(row, column);
    // Mode 1 checks the whole column, 0 clears it and -1 inverts each row.
    flag = mode < 0 ? !flag : mode > 0;
  }
}

TNewSgradaDlg::TNewSgradaDlg(QWidget* owner, CSDCadaster& cadastre, CDocManager& documents)
    : QDialog(owner), cadastre_(cadastre), documents_(documents), fields_(NewSgradaFields()) {
  setupUi(this);
  fields_.Make(kNewSgradaGroup, gbData);
  fields_.AddRows(dataForm, kNewSgradaGroup);
  // The data boxes follow the property's boxes and buttons on Tab, as they stand.
  QWidget* previous = ChooseBtn;
  for (QWidget* box : gbData->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (box->focusPolicy() & Qt::TabFocus) setTabOrder(previous, box), previous = box;
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(ChooseBtn, &QPushButton::clicked, this, [this] { ChooseBtnClick(); });
  connect(edImotNomer, &QLineEdit::returnPressed, this, [this] { FindButtonClick(); });

  const int widths[kSgColumnCount] = {21, 63, 74, 97, 118};
  for (int c = 0; c < kSgColumnCount; ++c) sgFloors->setColumnWidth(c, widths[c]);
  connect(sgFloors, &QTableWidget::cellClicked, this, [this](int row, int column) { sgFloorsClick(row, column); });
  connect(sgFloors, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Takes a typed name over into rows_, which Create reads. ShowRows blocks the table's signals,
    // so its own filling does not come through here.
    if (item->column() == kSgName && item->row() < static_cast<int>(rows_.size()))
      rows_[item->row()].name = item->text().toStdString();
  });
  // Each column of checks has its three buttons, named for the column and the mode.
  for (const int column : {kSgCreate, kSgContour})
    for (const int mode : {1, 0, -1}) {
      // The suffix is the mode plus one: invert is _0, clear is _1 and check is _2. The form must
      // contain buttons with these names.
      auto* button = tsFloors->findChild<QPushButton*>(QString("btnColumn%1_%2").arg(column).arg(mode + 1));
      connect(button, &QPushButton::clicked, this, [this, column, mode] {
        SetNewSgradaColumn(rows_, column, mode);
        ShowRows();
      });
    }

  connect(acBack, &QAction::triggered, this, [this] { acBackExecute(); });
  connect(acForward, &QAction::triggered, this, [this] { acForwardExecute(); });
  connect(btnBack, &QPushButton::clicked, acBack, &QAction::trigger);
  connect(btnForward, &QPushButton::clicked, acForward, &QAction::trigger);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  // Triggering an action from a button does not carry the action's text and state over to it, so
  // they are copied whenever either action changes.
  for (QAction* action : {acBack, acForward})
    connect(action, &QAction::changed, this, [this] {
      btnBack->setText(acBack->text()), btnBack->setEnabled(acBack->isEnabled());
      btnForward->setText(acForward->text()), btnForward->setEnabled(acForward->isEnabled());
    });
  // Comes after the connections above, so that the first texts and states reach the buttons too.
  ActionListUpdate();
}

TNewSgradaDlg::~TNewSgradaDlg() = default;

int TNewSgradaDlg::Execute() {
  for (;;) {
    pickRequested_ = false;
    exec();
    // The flag, not the result of exec(), tells a request to pick from a real end; it is reset
    // before each round.
    if (!pickRequested_) return 1;
    PickOnMap();
  }
}

void TNewSgradaDlg::ActionListUpdate() {
  const bool first = pcNewSgrada->currentWidget() == tsSgrada;
  acForward->setText(first ? "Напред" : "Създай");
  acBack->setEnabled(!first);
  acForward->setEnabled(imotId_ != 0);
}

void TNewSgradaDlg::ClearPage() {
  edImotNomer->clear();
  edImotAddr->clear();
  fields_.Clear();
  et_ = et1_ = 0;
}

bool TNewSgradaDlg::HasSchemes(std::int32_t imotId) {
  const std::unique_ptr<db::Query> floors = cadastre_.Floors().QueryFloorsOfSgrada(imotId);
  // A missing query counts as having schemes, so nothing is created when the check could not be
  // made.
  return !floors || !floors->isEmpty();
}

void TNewSgradaDlg::FindButtonClick() {
  // ClearPage empties the number box too, so the text is saved first and put back for correction.
  const std::string typed = edImotNomer->text().toStdString();
  ClearPage();
  edImotNomer->setText(QString::fromStdString(typed));
  TSDImotBaseData number;
  std::int32_t object = 0;
  bool parsed = false;
  try {
    parsed = ImotNumber::ParseImotNumber(typed, number.identm, number.identi, number.identn, object);
  } catch (const std::exception&) {
    parsed = false;
  }
  // The three parts of the number must all be nonzero and the fourth, object, must be zero;
  // anything else is refused before the lookup.
  if (!parsed || number.identm == 0 || number.identi == 0 || number.identn == 0 || object != 0) {
    Tell("Некоректен номер на имот");
    return ActionListUpdate();
  }
  number.eknm = cadastre_.MapLink() ? cadastre_.MapLink()->MapEkatte() : 0;
  std::int32_t id = 0;
  if (!cadastre_.Imoti().FindImotByNumber(number, id)) {
    Tell("Имотът не е намерен");
    return ActionListUpdate();
  }
  if (HasSchemes(id)) {
    Tell(kHasSchemes);
    return ActionListUpdate();
  }
  FillPage(id);
}

void TNewSgradaDlg::ChooseBtnClick() {
  // Set before the dialog closes, since Execute reads it as soon as exec() returns.
  pickRequested_ = true;
  done(2);
}

void TNewSgradaDlg::PickOnMap() {
  ClearPage();
  // Forgets the former building, so that a cancelled pick leaves the forward action disabled.
  imotId_ = 0;
  try {
    CDocViewBase* opened = documents_.Frame ? documents_.Frame->ActiveOrNewMapView() : nullptr;
    MapViewCommands* view = opened ? opened->MapCommands() : nullptr;
    const std::optional<int> info =
        view ? view->InputPrimitive(prim_kind::Polygon, CadastrePrimitive::kBuilding, kPickPrompt) : std::nullopt;
    std::int32_t id = 0;
    if (info && cadastre_.Imoti().FindImotByGrId(*info, id)) {
      if (HasSchemes(id))
        Tell(kHasSchemes);
      else
        FillPage(id);
    }
  } catch (const std::exception&) {
    // A pick that cannot be followed leaves the page empty.
  }
  pcNewSgrada->setCurrentWidget(tsSgrada);
  ActionListUpdate();
}

void TNewSgradaDlg::FillPage(std::int32_t imotId) {
  imotId_ = imotId;
  try {
    TSDImotSgradaData sgrada;
    cadastre_.Imoti().GetImotSgrada(imotId, sgrada);
    edImotNomer->setText(QString::fromStdString(cadastre_.numberText(imotId)));
    edImotAddr->setText(
        QString::fromStdString(ImotNumber::GetAddressText(sgrada, cadastre_.Mestnosti(), cadastre_.Ulici())));
    fields_.Show(sgrada);
    // The counts as stored; Create compares the entered ones with them to see whether the building
    // must be written.
    et_ = sgrada.et;
    et1_ = sgrada.et1;
  } catch (const std::exception&) {
    // The page stays as far as it was filled.
  }
  ActionListUpdate();
}

void TNewSgradaDlg::acBackExecute() {
  pcNewSgrada->setCurrentWidget(tsSgrada);
  ActionListUpdate();
}

void TNewSgradaDlg::acForwardExecute() {
  if (imotId_ == 0) return;
  // One action serves both pages: on the floors page it creates, on the first it moves on.
  if (pcNewSgrada->currentWidget() == tsFloors) return Create();
  TSDImotSgradaData counts;
  if (const std::optional<ImotField> refused = fields_.Read(counts))
    return boxes::Refuse(fields_.ControlAs<QLineEdit>(*refused));
  // The counts are written with the schemes, so that "Изход" leaves the building as it was.
  newEt_ = counts.et;
  newEt1_ = counts.et1;
  // The rows are built anew from the counts, so going back and forward again resets the names and
  // checks.
  rows_ = NewSgradaRows(newEt_, newEt1_);
  ShowRows();
  pcNewSgrada->setCurrentWidget(tsFloors);
  ActionListUpdate();
}

void TNewSgradaDlg::ShowRows() {
  // Filling the cells would otherwise raise itemChanged and write back into rows_ while it is
  // being read.
  const QSignalBlocker quiet(sgFloors);
  sgFloors->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const NewSgradaRow& row = rows_[r];
    auto* number = new QTableWidgetItem(QString::number(row.etaj));
    number->setFlags(Qt::ItemIsEnabled);
    sgFloors->setItem(r, kSgNumber, number);
    sgFloors->setItem(r, kSgName, new QTableWidgetItem(QString::fromStdString(row.name)));
    const bool flags[] = {row.create, row.contour, row.open};
    for (int f = 0; f < 3; ++f) {
      auto* flag = new QTableWidgetItem;
      // The box is not user-checkable: a click reaches sgFloorsClick, which changes rows_ and
      // redraws. Otherwise the table would toggle the box by itself as well.
      flag->setFlags(Qt::ItemIsEnabled);
      flag->setCheckState(flags[f] ? Qt::Checked : Qt::Unchecked);
      // The order of the flags array must match the columns from kSgCreate on.
      sgFloors->setItem(r, kSgCreate + f, flag);
    }
  }
}

void TNewSgradaDlg::sgFloorsClick(int row, int column) {
  if (column < kSgCreate) return;
  ToggleNewSgradaFlag(rows_, row, column);
  ShowRows();
}

void TNewSgradaDlg::Create() {
  TSDFloorData floor;
  floor.ImotID = imotId_;
  floor.BegDate.Set(boxes::DayNumber(QDate::currentDate()));
  std::int32_t opened = 0;
  try {
    // The counts and every scheme, all or nothing.
    semantic::atomically(*cadastre_.Database, [&] {
      if (newEt_ != et_ || newEt1_ != et1_) {
        TSDImotSgradaData sgrada;
        // Reads the record again so that only the two counts change in it.
        cadastre_.Imoti().GetImotSgrada(imotId_, sgrada);
        sgrada.et = newEt_;
        sgrada.et1 = newEt1_;
        cadastre_.Imoti().EditImotSgrada(imotId_, sgrada, true);
      }
      for (const NewSgradaRow& row : rows_) {
        if (!row.create) continue;
        floor.Etaj = row.etaj;
        // A cleared name falls back to the floor number, so floor -1 is named "-1".
        floor.Name = row.name.empty() ? std::to_string(row.etaj) : row.name;
        const std::int32_t id = cadastre_.Floors().AddFloor(floor, true, row.contour);
        // Reached only for created rows: a row marked to open but not to create opens nothing, and
        // opened stays 0.
        if (row.open) opened = id;
      }
    });
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityWarning);
    // The transaction undid everything, and the dialog stays open with its rows for another try.
    return;
  }
  et_ = newEt_;
  et1_ = newEt1_;
  // The view is opened only after the transaction has ended, when the new scheme is in the
  // database.
  if (opened) OpenFloorSchemeView(documents_, opened);
  accept();
}
