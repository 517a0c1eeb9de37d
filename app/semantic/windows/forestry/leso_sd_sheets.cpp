// The forestry window's record and search sheets.
#include "app/semantic/windows/forestry/leso_sd_sheets.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/semantic/common/cadastre_map_link.h"
#include "app/semantic/forestry/dmc_leso.h"
#include "app/semantic/forestry/sd_leso.h"
#include "app/semantic/windows/common/record_boxes.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

// Provides two forestry sheets over the same register: one edits a single sub-compartment, the
// other searches for them. The record sheet loads a row into record_, spreads it over the
// controls, and on save gathers them into a copy that replaces record_ once stored. The search
// sheet owns the query behind its grid, and its actions pass the current row's ids to window_,
// which opens the record or shows it on the map. Grid and query are tied by order: the grid has to
// let go before the query is replaced or destroyed.
constexpr double kCodeRatio = 0.3;
constexpr const char* kTakenNumber = "Вече съществува подотдел с този номер.";

// The three boxes of a sub-compartment number, DL . OTDEL . PODOTDEL, with the bold dots between.
QHBoxLayout* NumberBoxes(QWidget* parent, QLineEdit*& dl, QLineEdit*& otdel, QLineEdit*& podotdel) {
  auto* row = new QHBoxLayout;
  // Addresses of the caller's pointers, so that the boxes made in the loop are stored straight
  // into the sheet's members.
  QLineEdit** const boxes[] = {&dl, &otdel, &podotdel};
  const char* const names[] = {"edDl", "edOtdel", "edPodotdel"};
  const int lengths[] = {4, 4, 3};
  for (int b = 0; b < 3; ++b) {
    if (b > 0) {
      auto* dot = new QLabel(".", parent);
      QFont bold = dot->font();
      bold.setBold(true);
      dot->setFont(bold);
      row->addWidget(dot);
    }
    *boxes[b] = sheets::Edit(parent, names[b]);
    (*boxes[b])->setMaxLength(lengths[b]);
    row->addWidget(*boxes[b]);
  }
  return row;
}

}  // namespace

// Has three outcomes: blank text gives an empty value, which is valid; a number gives that number;
// anything else gives nullopt. So "" is stored as no measurement, " 12.5 " as 12.5, and "abc" is
// refused by the save.
std::optional<OptionalDouble> MeasurementOf(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return OptionalDouble();
  bool ok = false;
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) return std::nullopt;
  return OptionalDouble(value);
}

// The counterpart of MeasurementOf: QString::number writes in the C locale that MeasurementOf
// reads. Fifteen significant digits let 0.1 show as "0.1", without the tail of its binary form.
QString MeasurementText(const OptionalDouble& value) {
  return value.IsEmpty() ? QString() : QString::number(value.Value(), 'g', 15);
}

// --- the record sheet -------------------------------------------------------------------------------------

struct TPodotdelSDSheetDlg::Code {
  const char* name;
  const char* label;
  // Member pointers let one loop serve all the codes: this one picks the classifier's data set in
  // the data module, the next one the field in the record.
  semantic::TClfDataSet TSDLesoPochDM::*set;
  OptionalInt TSDPodotdelData::*field;
};
// The row order is shared with the pickers arrays in the constructor, ShowPodotdelData and
// edSaveClick. Moving a row here without moving it there would tie a selector to another field.
const TPodotdelSDSheetDlg::Code TPodotdelSDSheetDlg::kCodes[kCodeCount] = {
    {"clfVT", "Вид територия:", &TSDLesoPochDM::cdsVidt, &TSDPodotdelData::VT},
    {"clfVidgora", "Вид гора:", &TSDLesoPochDM::cdsVidgora, &TSDPodotdelData::VIDGORA},
    {"clfVidpod", "Вид подотдел:", &TSDLesoPochDM::cdsPodotdel, &TSDPodotdelData::VIDPOD},
    {"clfProizhod", "Произход:", &TSDLesoPochDM::cdsProizhod, &TSDPodotdelData::PROIZHOD},
    {"clfPrednaz", "Предназначение:", &TSDLesoPochDM::clfPrednazach, &TSDPodotdelData::PREDNA},
    {"clfDvid", "Дървесен вид:", &TSDLesoPochDM::cdsDvid, &TSDPodotdelData::DVID}};

// One row for each measurement box. The edits arrays in the constructor, in the display and in the
// save are matched to these rows by position.
struct TPodotdelSDSheetDlg::Measurement {
  const char* name;
  const char* label;
  const char* unit;
  OptionalDouble TSDPodotdelData::*field;
};
// In the order the save reads them.
const TPodotdelSDSheetDlg::Measurement TPodotdelSDSheetDlg::kMeasurements[kMeasurementCount] = {
    {"edWasr", "Възраст:", "години", &TSDPodotdelData::WASR},
    {"edWiso", "Височина:", "метра", &TSDPodotdelData::WISO},
    {"edDiam", "Диаметър:", "см", &TSDPodotdelData::DIAM},
    {"edZapas", "Запас:", "куб. м", &TSDPodotdelData::ZAPAS},
    {"edDocArea", "Площ по документ:", "ха", &TSDPodotdelData::DOCAREA}};

// The cast gives null when the host view is not a ForestSheetHost, so window_ is tested before
// use. The document is dereferenced at once and must not be null.
TPodotdelSDSheetDlg::TPodotdelSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<ForestSheetHost*>(hostView)),
      leso_(document->CurrentRegister<CSDLeso>()) {
  PodotdelSheet = MakePage("PodotdelSDSheetDlg", "PodotdelSheet", "Подотдел", {kDesignWidth, kDesignHeight});
  auto* fields = new QFormLayout;
  EknmEdit = sheets::Edit(PodotdelSheet, "EknmEdit");
  // Shows a code taken from the map; the save does not read it back. The background below takes
  // the window's colour to set it apart from the boxes that can be edited.
  EknmEdit->setReadOnly(true);
  QPalette palette = EknmEdit->palette();
  palette.setColor(QPalette::Base, QPalette().color(QPalette::Inactive, QPalette::Window));
  EknmEdit->setPalette(palette);
  fields->addRow("ЕКАТТЕ:", EknmEdit);
  fields->addRow("Подотдел:", NumberBoxes(PodotdelSheet, edDl, edOtdel, edPodotdel));

  TClfSelector** const pickers[kCodeCount] = {&clfVT, &clfVidgora, &clfVidpod, &clfProizhod, &clfPrednaz, &clfDvid};
  for (int c = 0; c < kCodeCount; ++c) {
    // Without the data module a null source is passed, so no member is reached through a null
    // pointer. The sets are members because the selectors are given their addresses.
    sheets::FillFromClassifier(SDLesoPochDM ? &(SDLesoPochDM->*kCodes[c].set) : nullptr, sets_[c]);
    *pickers[c] = sheets::Selector(PodotdelSheet, kCodes[c].name, &sets_[c], kCodeRatio);
    fields->addRow(kCodes[c].label, *pickers[c]);
  }
  QLineEdit** const edits[kMeasurementCount] = {&edWasr, &edWiso, &edDiam, &edZapas, &edDocArea};
  for (int m = 0; m < kMeasurementCount; ++m) {
    *edits[m] = sheets::Edit(PodotdelSheet, kMeasurements[m].name);
    auto* row = new QHBoxLayout;
    row->addWidget(*edits[m]);
    row->addWidget(new QLabel(kMeasurements[m].unit, PodotdelSheet));
    fields->addRow(kMeasurements[m].label, row);
  }
  edShowPod = new QPushButton("Покажи..", PodotdelSheet);
  edShowPod->setObjectName("edShowPod");
  edSave = new QPushButton("Запис", PodotdelSheet);
  edSave->setObjectName("edSave");
  connect(edShowPod, &QPushButton::clicked, this, [this] { edShowPodClick(); });
  connect(edSave, &QPushButton::clicked, this, [this] { edSaveClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(edShowPod);
  buttons->addWidget(edSave);
  auto* layout = new QVBoxLayout(PodotdelSheet);
  layout->addLayout(fields);
  layout->addStretch();
  layout->addLayout(buttons);
}

TPodotdelSDSheetDlg::~TPodotdelSDSheetDlg() = default;

// Returns false only when there is no host. A minimised or maximised frame keeps its state and
// still counts as handled; otherwise the frame is fitted to this sheet's size.
bool TPodotdelSDSheetDlg::AdjustHost(QWidget* host) {
  if (!host) return false;
  QWidget* frame = sdview::FrameOf(host);
  if (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return true;
  sdview::FitFrame(frame, size());
  return true;
}

void TPodotdelSDSheetDlg::LoadPodotdel(std::int32_t id) {
  TSDPodotdelData record;
  std::int32_t grId = 0;
  // Fills locals, so an exception leaves the previous record, its id and its controls in step with
  // each other.
  leso_.Podotdeli().GetPodotdel(id, record, &grId);
  id_ = id;
  grId_ = grId;
  record_ = record;
  // grId_ must be set by now; it is kept for edShowPodClick, which shows the same polygon again.
  if (window_) window_->ShowPodotdelOnMap(grId_);
  ShowPodotdelData();
}

void TPodotdelSDSheetDlg::ShowPodotdelData() {
  edDl->setText(QtText(record_.DL));
  edOtdel->setText(QString::number(record_.OTDEL));
  edPodotdel->setText(QtText(record_.PODOTDEL));
  // Blank when the register has no map.
  EknmEdit->setText(leso_.Map() ? QString::number(leso_.Map()->MapEkatte()) : QString());
  TClfSelector* const pickers[kCodeCount] = {clfVT, clfVidgora, clfVidpod, clfProizhod, clfPrednaz, clfDvid};
  // An empty value clears its control: nothing of the record shown before stays to be saved here.
  for (int c = 0; c < kCodeCount; ++c) {
    const OptionalInt& code = record_.*kCodes[c].field;
    sheets::SelectNumber(pickers[c], code.IsEmpty() ? 0 : code.Value());
  }
  QLineEdit* const edits[kMeasurementCount] = {edWasr, edWiso, edDiam, edZapas, edDocArea};
  for (int m = 0; m < kMeasurementCount; ++m) edits[m]->setText(MeasurementText(record_.*kMeasurements[m].field));
}

void TPodotdelSDSheetDlg::edSaveClick() {
  // A negative id means there is no loaded record to save.
  if (id_ < 0) return;
  // Starts from the loaded record, so fields without a control keep their values, and an early
  // return below changes nothing in record_.
  TSDPodotdelData record = record_;
  record.DL = edDl->text().toStdString();
  const std::optional<std::int32_t> otdel = boxes::Strict(edOtdel);
  // Without a readable number the save stops here, before anything is stored.
  if (!otdel) return;
  record.OTDEL = *otdel;
  record.PODOTDEL = edPodotdel->text().toStdString();
  const TClfSelector* const pickers[kCodeCount] = {clfVT, clfVidgora, clfVidpod, clfProizhod, clfPrednaz, clfDvid};
  // The parentheses are needed: .* binds more loosely than a call, so without them Set would be
  // looked up on the member pointer.
  for (int c = 0; c < kCodeCount; ++c) (record.*kCodes[c].field).Set(sheets::SelectedNumber(pickers[c]));
  QLineEdit* const edits[kMeasurementCount] = {edWasr, edWiso, edDiam, edZapas, edDocArea};
  for (int m = 0; m < kMeasurementCount; ++m) {
    const std::optional<OptionalDouble> value = MeasurementOf(edits[m]->text());
    // The first box that cannot be read ends the save, in the order of kMeasurements. A blank box
    // passes and stores an empty value.
    if (!value) return boxes::Refuse(edits[m]);
    record.*kMeasurements[m].field = *value;
  }
  try {
    leso_.Podotdeli().EditPodotdel(id_, record, true);
    // Reached only if the edit did not throw, so record_ matches what was last stored.
    record_ = record;
  } catch (const ESDPodotdelKeyViolation&) {
    // Handlers are tried in order, so a taken number gets its own message before the general
    // handler comes into play.
    MessageBoxes::Show(kTakenNumber, "", MessageBoxes::MB_OK);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TPodotdelSDSheetDlg::edShowPodClick() {
  if (window_ && id_ >= 0) window_->ShowPodotdelOnMap(grId_);
}

// --- the search sheet -------------------------------------------------------------------------------------

TPodotdeliSrchSheetDlg::TPodotdeliSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<ForestSheetHost*>(hostView)),
      leso_(document->CurrentRegister<CSDLeso>()) {
  PodotdelSheet = MakePage("PodotdeliSrchSheetDlg", "PodotdelSheet", "Подотдели", {kDesignWidth, kDesignHeight});
  HomePages()->setObjectName("Page");
  QHBoxLayout* number = NumberBoxes(PodotdelSheet, edDl, edOtdel, edPodotdel);
  // Enter in any of the three boxes starts the search, just as the button does.
  for (QLineEdit* box : {edDl, edOtdel, edPodotdel})
    connect(box, &QLineEdit::returnPressed, this, [this] { SearchBtnClick(); });
  SearchBtn = new QPushButton("Търсене", PodotdelSheet);
  SearchBtn->setObjectName("SearchBtn");
  SearchBtn->setDefault(true);
  connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });

  gridResults = new TDBHintGrid(PodotdelSheet);
  gridResults->setObjectName("gridResults");
  gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(gridResults, &QAbstractItemView::doubleClicked, this, [this] { gridResultsDblClick(); });

  const auto action = [this](const char* name, const char* caption) {
    auto* made = new QAction(caption, this);
    made->setObjectName(name);
    return made;
  };
  acGotoPod = action("acGotoPod", "&За този подотдел");
  acMapGotoPod = action("acMapGotoPod", "Показване на &картата");
  acRefresh = action("acRefresh", "&Опресняване");
  connect(acGotoPod, &QAction::triggered, this, [this] {
    // The row is read when the action fires, not when the menu is built, so it is the query's
    // current one.
    if (window_) window_->ShowPodotdel(sheets::RowValue(query_.get(), "id"));
  });
  connect(acMapGotoPod, &QAction::triggered, this, [this] {
    if (window_) window_->ShowPodotdelOnMap(sheets::RowValue(query_.get(), "gr_id"));
  });
  connect(acRefresh, &QAction::triggered, this, [this] { acRefreshExecute(); });
  // The menu is given ActionListUpdate so that the actions' state can be brought up to date from
  // there.
  mnuPodotdeli = sheets::ResultsMenu(gridResults, PodotdelSheet, {acGotoPod, acMapGotoPod}, acRefresh,
                                     [this] { ActionListUpdate(); });
  mnuPodotdeli->setObjectName("mnuPodotdeli");

  auto* layout = new QVBoxLayout(PodotdelSheet);
  layout->addWidget(new QLabel("Номер на подотдел", PodotdelSheet));
  layout->addLayout(number);
  layout->addWidget(SearchBtn, 0, Qt::AlignRight);
  layout->addWidget(new QLabel("Резултати", PodotdelSheet));
  layout->addWidget(gridResults, 1);
  // There is no query yet, so both row actions start disabled.
  ActionListUpdate();
}

// query_ is destroyed right after this body, while the grid belongs to its parent widget and goes
// later. Detaching it here keeps it from holding a pointer to a destroyed query.
TPodotdeliSrchSheetDlg::~TPodotdeliSrchSheetDlg() { gridResults->SetDataSet(nullptr); }

void TPodotdeliSrchSheetDlg::SearchBtnClick() {
  TSDPodotdelData criteria;
  criteria.DL = edDl->text().toStdString();
  criteria.OTDEL = boxes::Lenient(edOtdel);
  criteria.PODOTDEL = edPodotdel->text().toStdString();
  // The old rows leave the grid before the query runs, so a search that throws does not leave them
  // on show as its result.
  gridResults->SetDataSet(nullptr);
  ShowRows(leso_.Podotdeli().QueryPodotdeli(criteria));
}

// Takes over the query and shows it; null is accepted and leaves the grid without rows.
void TPodotdeliSrchSheetDlg::ShowRows(std::unique_ptr<db::Query> rows) {
  // Must come before the assignment below, which destroys the query the grid was showing.
  gridResults->SetDataSet(nullptr);
  query_ = std::move(rows);
  // The column is bound to "id" but displays the formatted number, built from the other columns of
  // the same row. The field itself is unchanged, so the actions still read the real id from it.
  gridResults->Model()->SetGetText("id", [](const db::Field& field) {
    TSDPodotdelData podotdel;
    semantic::readRow(field.dataSet(), semantic::podotdelColumns(), podotdel);
    return FormatPodotdelNumber(podotdel);
  });
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, {{"id", "Номер"}});
  // The width is set by the field's position in the query, so it needs a query to ask.
  if (query_) gridResults->setColumnWidth(query_->fieldByName("id").position(), kNumberColumnWidth);
  ActionListUpdate();
}

void TPodotdeliSrchSheetDlg::acRefreshExecute() {
  if (!query_) return;
  gridResults->SetDataSet(nullptr);
  // If reopening fails the query is dropped, and ShowRows then receives null and clears the grid.
  if (!sheets::Reopen(*query_)) query_.reset();
  // The move empties query_ into the parameter, and ShowRows puts it back, so assigning it there
  // destroys nothing.
  ShowRows(std::move(query_));
}

void TPodotdeliSrchSheetDlg::ActionListUpdate() {
  // Covers both no search yet and a search that found nothing.
  const bool rows = query_ && !query_->isEmpty();
  acGotoPod->setEnabled(rows);
  acMapGotoPod->setEnabled(rows);
}

void TPodotdeliSrchSheetDlg::gridResultsDblClick() {
  // Refreshes the state first, then goes through the action, so a double click on an empty result
  // does nothing and otherwise takes the menu's path.
  ActionListUpdate();
  if (acGotoPod->isEnabled()) acGotoPod->trigger();
}
