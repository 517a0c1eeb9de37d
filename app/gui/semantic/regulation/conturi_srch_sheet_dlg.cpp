// The contour search sheet.
#include "app/gui/semantic/regulation/conturi_srch_sheet_dlg.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/regulation/regulation_columns.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/query.h"

namespace {

// The "id" column is captioned as the number because ShowRows replaces its text with the contour
// number; the value in the query stays the row ID, which the actions read.
const std::vector<GridColumn> kResultColumns = {{"eknm", "ЕКАТТЕ"}, {"id", "Номер"}};

QAction* Action(QObject* parent, const char* name, const QString& caption) {
  auto* action = new QAction(caption, parent);
  action->setObjectName(name);
  return action;
}

}  // namespace

QString ConturNumberText(const TSDRegConturiData& c) {
  QString text = QString("%1.%2.%3").arg(c.regnum).arg(c.regkv).arg(c.regpar);
  if (c.regnn > 0) text += "." + QString::number(c.regnn);
  return text;
}

// The host view may be of another kind: window_ is then null, and each action that needs the
// window tests it first. The document is dereferenced at once for its register, so it must not be
// null.
TConturiSrchSheetDlg::TConturiSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()) {
  ConturiSheet =
      MakePage("ConturiSrchSheetDlg", "ConturiSheet", " Регулационни контури", {kDesignWidth, kDesignHeight});
  HomePages()->setObjectName("Page");
  edEKNM = sheets::Edit(ConturiSheet, "edEKNM");
  // A register without a map leaves the EKATTE box empty, and the user has to type the code.
  if (CadastreMapLink* map = regulacia_.Map()) edEKNM->setText(QString::number(map->MapEkatte()));
  auto* number = new QHBoxLayout;
  // The three arrays run in step, so a part added or moved in one must be added or moved in the
  // others, and the loop's count with them.
  QLineEdit** const parts[] = {&edRegnum, &edRegkv, &edRegpar, &edRegnn};
  const char* const names[] = {"edRegnum", "edRegkv", "edRegpar", "edRegnn"};
  const int lengths[] = {4, 4, 3, 3};
  for (int p = 0; p < 4; ++p) {
    // A dot goes before each part but the first, so the boxes read like the number in the results.
    if (p > 0) number->addWidget(new QLabel(".", ConturiSheet));
    *parts[p] = sheets::Edit(ConturiSheet, names[p]);
    (*parts[p])->setMaxLength(lengths[p]);
    number->addWidget(*parts[p]);
    connect(*parts[p], &QLineEdit::returnPressed, this, [this] { SearchBtnClick(); });
  }
  SearchBtn = new QPushButton("Търсене", ConturiSheet);
  SearchBtn->setObjectName("SearchBtn");
  SearchBtn->setDefault(true);
  connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });

  gridResults = new TDBHintGrid(ConturiSheet);
  gridResults->setObjectName("gridResults");
  gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A double click opens the contour, so it must not start editing a cell.
  gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(gridResults, &QAbstractItemView::doubleClicked, this, [this] { gridResultsDblClick(); });

  acGotoImot = Action(this, "acGotoImot", "&За този контур");
  acMapGotoImot = Action(this, "acMapGotoImot", "Показване на &картата");
  acOtrejdania = Action(this, "acOtrejdania", "&Отреждания");
  acPriMesta = Action(this, "acPriMesta", "&Придаваеми места");
  acRefresh = Action(this, "acRefresh", "&Опресняване");
  // The row ID is read when the action runs, not when it is connected, so it belongs to the query
  // held at that moment.
  connect(acGotoImot, &QAction::triggered, this, [this] {
    if (window_) window_->ShowContur(RowValue("id"));
  });
  // The map finds the contour by its gr_id, unlike the other actions, which pass the row's id.
  connect(acMapGotoImot, &QAction::triggered, this, [this] {
    if (window_) ShowImotOnMap(window_->Documents(), *Document, RowValue("gr_id"));
  });
  connect(acOtrejdania, &QAction::triggered, this, [this] {
    if (window_) window_->ShowOtrejdania(RowValue("id"));
  });
  connect(acPriMesta, &QAction::triggered, this, [this] {
    if (window_) window_->ShowPriMesta(RowValue("id"));
  });
  connect(acRefresh, &QAction::triggered, this, [this] { acRefreshExecute(); });
  mnuImoti = sheets::ResultsMenu(gridResults, ConturiSheet, {acGotoImot, acMapGotoImot, acOtrejdania, acPriMesta},
                                 acRefresh, [this] { ActionListUpdate(); });

  auto* fields = new QFormLayout;
  fields->addRow("ЕКАТТЕ", edEKNM);
  fields->addRow("Номер на контура", number);
  auto* layout = new QVBoxLayout(ConturiSheet);
  layout->addLayout(fields);
  layout->addWidget(SearchBtn, 0, Qt::AlignRight);
  layout->addWidget(new QLabel("Резултати", ConturiSheet));
  layout->addWidget(gridResults, 1);
  // There is no query yet, so this starts the four row actions disabled.
  ActionListUpdate();
}

// The members, query_ among them, are destroyed before the base class deletes the child widgets.
// The grid must let go of the query here, or it would outlive the rows it points to.
TConturiSrchSheetDlg::~TConturiSrchSheetDlg() { gridResults->SetDataSet(nullptr); }

// Gathers the boxes into a contour record that serves only as the search criterion, then hands the
// new query to ShowRows, which takes it over. A null result is passed on the same way and empties
// the grid.
void TConturiSrchSheetDlg::SearchBtnClick() {
  TSDRegConturiData number;
  number.eknm = boxes::Lenient(edEKNM);
  number.regnum = boxes::Lenient(edRegnum);
  number.regkv = boxes::Lenient(edRegkv);
  number.regpar = boxes::Lenient(edRegpar);
  number.regnn = boxes::Lenient(edRegnn);
  gridResults->SetDataSet(nullptr);
  ShowRows(regulacia_.Conturi().QueryConturiByNumber(number));
}

// Takes ownership of the rows and puts them in the grid; null is allowed and shows nothing. Both a
// new search and a refresh end here, so the columns, the number text and the actions are set up in
// one place.
void TConturiSrchSheetDlg::ShowRows(std::unique_ptr<db::Query> rows) {
  // The assignment below destroys the previous query, so the grid is detached before it. Callers
  // may have detached it already; repeating it keeps this method correct by itself.
  gridResults->SetDataSet(nullptr);
  query_ = std::move(rows);
  // The number is made of several columns, so the whole contour record is read from the field's
  // row instead of the field's own value.
  gridResults->Model()->SetGetText("id", [](const db::Field& field) {
    TSDRegConturiData contur;
    semantic::readRow(field.dataSet(), semantic::regConturColumns(), contur);
    return ConturNumberText(contur).toStdString();
  });
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, kResultColumns);
  // Only a real query has a column position to ask for, hence the test after a failed search.
  if (query_) grid_fit::SetLeastWidth(*gridResults, query_->fieldByName("id").position(), kNumberColumnWidth);
  ActionListUpdate();
}

// Reopens the same query in place, with the grid detached meanwhile. If that fails the query is
// dropped, so later refreshes do nothing until a new search succeeds.
void TConturiSrchSheetDlg::acRefreshExecute() {
  if (!query_) return;
  gridResults->SetDataSet(nullptr);
  // As a failed search: nothing to show, without a word.
  if (!sheets::Reopen(*query_)) query_.reset();
  // The query is moved out of the member into the parameter and comes back to the member inside
  // ShowRows, so a query that was reset above arrives there as null.
  ShowRows(std::move(query_));
}

std::int32_t TConturiSrchSheetDlg::RowValue(const char* column) const { return sheets::RowValue(query_.get(), column); }

// The row actions need a row to read from, so they are off both without a query and with an empty
// result.
void TConturiSrchSheetDlg::ActionListUpdate() {
  const bool rows = query_ && !query_->isEmpty();
  for (QAction* action : {acGotoImot, acMapGotoImot, acOtrejdania, acPriMesta}) action->setEnabled(rows);
  // Refresh can stay on even before the first search, because acRefreshExecute returns at once
  // without a query.
  acRefresh->setEnabled(true);
}

// Brings the enabled state up to date first, then goes through the action, so a double click does
// the same as the menu item and nothing when there are no rows.
void TConturiSrchSheetDlg::gridResultsDblClick() {
  ActionListUpdate();
  if (acGotoImot->isEnabled()) acGotoImot->trigger();
}
