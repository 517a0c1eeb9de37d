// The forestry window's record and search sheets.
#include "app/gui/semantic/forestry/leso_sd_sheets.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/forestry/dmc_leso.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

// Builds two pages over the same sub-compartment table: one shows and saves a single record, the
// other searches by number and lists the matches. On the record page, loading fills the controls
// from a kept copy of the record, and saving lays the changed controls over that copy before
// writing it. On the search page the query owned by the page feeds the grid, and its current row
// supplies the ids for the menu's actions. Both pages reach the map and each other's data through
// the host window, which may be absent.
constexpr const char* kTakenNumber = "Вече съществува подотдел с този номер.";

// The three boxes of a sub-compartment number, DL . OTDEL . PODOTDEL, made by the table's group
// "number", with the bold dots between.
QHBoxLayout* NumberBoxes(QWidget* parent, sheets::SheetFields<TSDPodotdelData, PodotdelField>& fields) {
  // Creates the group's controls, so it must come before the loop that looks them up by field.
  fields.Make("number", parent);
  auto* row = new QHBoxLayout;
  const std::pair<PodotdelField, int> boxes[] = {
      {PodotdelField::kDl, 4}, {PodotdelField::kOtdel, 4}, {PodotdelField::kPodotdel, 3}};
  for (const auto& [field, length] : boxes) {
    auto* box = fields.ControlAs<QLineEdit>(field);
    // A dot goes before each box but the first, so three boxes get two dots.
    if (field != PodotdelField::kDl) {
      auto* dot = new QLabel(".", parent);
      QFont bold = dot->font();
      bold.setBold(true);
      dot->setFont(bold);
      row->addWidget(dot);
    }
    box->setMaxLength(length);
    row->addWidget(box);
  }
  return row;
}

}  // namespace

// --- the record sheet -------------------------------------------------------------------------------------

namespace {

// The classifiers of the codes, in the table's order, and the units after the measurements.
const std::pair<PodotdelField, semantic::TClfDataSet TSDLesoPochDM::*> kCodeSets[] = {
    {PodotdelField::kVt, &TSDLesoPochDM::cdsVidt},
    {PodotdelField::kVidgora, &TSDLesoPochDM::cdsVidgora},
    {PodotdelField::kVidpod, &TSDLesoPochDM::cdsPodotdel},
    {PodotdelField::kProizhod, &TSDLesoPochDM::cdsProizhod},
    {PodotdelField::kPrednaz, &TSDLesoPochDM::clfPrednazach},
    {PodotdelField::kDvid, &TSDLesoPochDM::cdsDvid}};
const std::pair<PodotdelField, const char*> kUnits[] = {{PodotdelField::kWasr, "години"},
                                                        {PodotdelField::kWiso, "метра"},
                                                        {PodotdelField::kDiam, "см"},
                                                        {PodotdelField::kZapas, "куб. м"},
                                                        {PodotdelField::kDocArea, "ха"}};

}  // namespace

// The document must not be null, as its register is taken here. The host may be of another kind:
// the cast then leaves window_ null, which is why the map calls test it first.
TPodotdelSDSheetDlg::TPodotdelSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<ForestSheetHost*>(hostView)),
      leso_(document->CurrentRegister<CSDLeso>()) {
  PodotdelSheet = MakePage("PodotdelSDSheetDlg", "PodotdelSheet", "Подотдел", {kDesignWidth, kDesignHeight});
  auto* fields = new QFormLayout;
  EknmEdit = sheets::Edit(PodotdelSheet, "EknmEdit");
  EknmEdit->setReadOnly(true);
  QPalette palette = EknmEdit->palette();
  // Gives the read-only box the background of a plain window, so it does not look editable.
  palette.setColor(QPalette::Base, QPalette().color(QPalette::Inactive, QPalette::Window));
  EknmEdit->setPalette(palette);
  fields->addRow("ЕКАТТЕ:", EknmEdit);
  QHBoxLayout* number = NumberBoxes(PodotdelSheet, fields_);
  fields->addRow(fields_.Caption(PodotdelField::kDl), number);
  // Entry c of kCodeSets fills sets_[c]: kPrednaz, at index 4, uses sets_[4]. The two must stay
  // the same length and order, because the lookup below pairs them by index. The sets are filled
  // before the controls that receive pointers to them are made.
  for (int c = 0; c < kCodeCount; ++c)
    sheets::FillFromClassifier(SDLesoPochDM ? &(SDLesoPochDM->*kCodeSets[c].second) : nullptr, sets_[c]);
  fields_.Make("podotdel", PodotdelSheet, [this](PodotdelField field) -> TClfDataSet* {
    for (int c = 0; c < kCodeCount; ++c)
      if (kCodeSets[c].first == field) return &sets_[c];
    // Fields outside kCodeSets, such as kWasr, have no classifier.
    return nullptr;
  });
  fields_.Attach(PodotdelSheet);
  for (const auto& [field, set] : kCodeSets)
    sheets::AddFormRow(fields, {fields_.Control(field), fields_.Caption(field)});
  for (const auto& [field, unit] : kUnits) {
    auto* row = new QHBoxLayout;
    row->addWidget(fields_.Control(field));
    row->addWidget(new QLabel(unit, PodotdelSheet));
    fields->addRow(fields_.Caption(field), row);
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

bool TPodotdelSDSheetDlg::AdjustHost(QWidget* host) {
  if (!host) return false;
  QWidget* frame = sdview::FrameOf(host);
  // A minimized or maximized frame keeps its state and is not resized to the sheet, yet the call
  // still counts as handled.
  if (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return true;
  sdview::FitFrame(frame, size());
  return true;
}

void TPodotdelSDSheetDlg::LoadPodotdel(std::int32_t id) {
  TSDPodotdelData record;
  std::int32_t grId = 0;
  // Read into locals first: if this throws, the members still describe the record loaded before,
  // and a later save cannot mix two records.
  leso_.Podotdeli().GetPodotdel(id, record, &grId);
  id_ = id;
  grId_ = grId;
  record_ = record;
  // The view stays where the user left it; "Покажи.." brings the polygon into view.
  if (window_) window_->MarkPodotdelOnMap(grId_);
  ShowPodotdelData();
}

void TPodotdelSDSheetDlg::ShowPodotdelData() {
  EknmEdit->setText(leso_.Map() ? QString::number(leso_.Map()->MapEkatte()) : QString());
  // An empty value clears its control: nothing of the record shown before stays to be saved here.
  fields_.Show(record_);
}

void TPodotdelSDSheetDlg::edSaveClick() {
  // A negative id stands for no loaded record, so there is nothing to write to.
  if (id_ < 0) return;
  // Works on a copy, so a refused box or a failed write leaves record_ equal to what was last
  // loaded or saved.
  TSDPodotdelData record = record_;
  // What the user left as shown stays as stored, a null or a code the classifier does not list.
  if (const std::optional<PodotdelField> refused = fields_.ReadChanged(record))
    return boxes::Refuse(static_cast<QLineEdit*>(fields_.Control(*refused)));
  try {
    leso_.Podotdeli().EditPodotdel(id_, record, true, true);
    // Reached after a successful write; on a taken number or another semantic error the user's
    // entries stay in the controls to be corrected and saved again.
    record_ = record;
    // What is stored now is what a later save tells the user's changes from.
    fields_.Show(record_);
  } catch (const ESDPodotdelKeyViolation&) {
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
  QHBoxLayout* number = NumberBoxes(PodotdelSheet, number_);
  for (const PodotdelField field : {PodotdelField::kDl, PodotdelField::kOtdel, PodotdelField::kPodotdel})
    connect(number_.ControlAs<QLineEdit>(field), &QLineEdit::returnPressed, this, [this] { SearchBtnClick(); });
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
    // Reads query_ when triggered, not when connected, so the action follows whichever result set
    // is current.
    if (window_) window_->ShowPodotdel(sheets::RowValue(query_.get(), "id"));
  });
  connect(acMapGotoPod, &QAction::triggered, this, [this] {
    if (window_) window_->ShowPodotdelOnMap(sheets::RowValue(query_.get(), "gr_id"));
  });
  connect(acRefresh, &QAction::triggered, this, [this] { acRefreshExecute(); });
  mnuPodotdeli = sheets::ResultsMenu(gridResults, PodotdelSheet, {acGotoPod, acMapGotoPod}, acRefresh,
                                     [this] { ActionListUpdate(); });
  mnuPodotdeli->setObjectName("mnuPodotdeli");

  auto* layout = new QVBoxLayout(PodotdelSheet);
  layout->addWidget(new QLabel("Номер на подотдел", PodotdelSheet));
  layout->addLayout(number);
  layout->addWidget(SearchBtn, 0, Qt::AlignRight);
  layout->addWidget(new QLabel("Резултати", PodotdelSheet));
  layout->addWidget(gridResults, 1);
  // No search has run yet, so both row actions start disabled.
  ActionListUpdate();
}

// The members, query_ among them, are destroyed right after this body, while the grid widget can
// live on until the base class goes. Detaching it here keeps it from holding a pointer to a
// deleted query.
TPodotdeliSrchSheetDlg::~TPodotdeliSrchSheetDlg() { gridResults->SetDataSet(nullptr); }

void TPodotdeliSrchSheetDlg::SearchBtnClick() {
  TSDPodotdelData criteria;
  const auto box = [this](PodotdelField field) { return number_.ControlAs<QLineEdit>(field); };
  criteria.DL = box(PodotdelField::kDl)->text().toStdString();
  // Unlike the strict reading in the number dialog, this yields a value without a refusal, so a
  // search can start with the compartment box left blank.
  criteria.OTDEL = boxes::Lenient(box(PodotdelField::kOtdel));
  criteria.PODOTDEL = box(PodotdelField::kPodotdel)->text().toStdString();
  gridResults->SetDataSet(nullptr);
  ShowRows(leso_.Podotdeli().QueryPodotdeli(criteria));
}

// Takes ownership of the rows and is the common end of a search and a refresh. Null is accepted:
// the grid is left without data and the row actions are disabled.
void TPodotdeliSrchSheetDlg::ShowRows(std::unique_ptr<db::Query> rows) {
  gridResults->SetDataSet(nullptr);
  // Deletes the former query, hence the detaching of the grid just before.
  query_ = std::move(rows);
  // Changes the displayed text alone: the cell shows the number composed from the row's columns,
  // while the field still holds the id that the actions read.
  gridResults->Model()->SetGetText("id", [](const db::Field& field) {
    TSDPodotdelData podotdel;
    semantic::readRow(field.dataSet(), semantic::podotdelColumns(), podotdel);
    return FormatPodotdelNumber(podotdel);
  });
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, {{"id", "Номер"}});
  if (query_) grid_fit::SetLeastWidth(*gridResults, query_->fieldByName("id").position(), kNumberColumnWidth);
  ActionListUpdate();
}

void TPodotdeliSrchSheetDlg::acRefreshExecute() {
  if (!query_) return;
  gridResults->SetDataSet(nullptr);
  // When the query cannot be reopened it is discarded, and ShowRows then receives null and clears
  // the list instead of keeping stale rows.
  if (!sheets::Reopen(*query_)) query_.reset();
  ShowRows(std::move(query_));
}

void TPodotdeliSrchSheetDlg::ActionListUpdate() {
  // An absent query and an empty result are treated alike, since the actions need a current row.
  const bool rows = query_ && !query_->isEmpty();
  acGotoPod->setEnabled(rows);
  acMapGotoPod->setEnabled(rows);
}

void TPodotdeliSrchSheetDlg::gridResultsDblClick() {
  // A double click does not pass through the menu, whose callback otherwise updates the actions,
  // so their state is brought up to date here first.
  ActionListUpdate();
  if (acGotoPod->isEnabled()) acGotoPod->trigger();
}
