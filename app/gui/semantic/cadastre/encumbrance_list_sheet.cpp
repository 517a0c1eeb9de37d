// The list of the restrictions or easements of a property.
#include "app/gui/semantic/cadastre/encumbrance_list_sheet.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/clf_selector.h"
#include "formkit/data_set_model.h"
#include "formkit/date_utils.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

// Shows the encumbrance rows of one property in a read-only grid and lets the user open, add,
// delete or reread them. LoadImot stores the property's ID, and ShowData fills the header and
// passes the query from OpenRows to ShowRows, which owns it and attaches it to the grid. The
// derived list supplies the query and the delete, open and new operations, while the Design
// supplies names, columns and texts. The grid points at the query without owning it, so each
// replacement detaches the grid first. The actions take their state from the query and the type
// selector through ActionListUpdate.
constexpr const char* kRegdateField = "Regdate";
constexpr const char* kDocTypeField = "regdoctype";

// "от " and the registration date, " до " and the end date when there is one.
std::string PeriodText(const db::Field& field) {
  // A null registration date gives an empty cell even when an end date is stored. The end date is
  // looked up by name in the same row, so a query without that column still shows the first date.
  if (field.isNull()) return {};
  std::string text = "от " + formkit::strdt(field.asFloat());
  const db::Field* end = field.dataSet().findField("enddate");
  if (end && !end->isNull()) text += " до " + formkit::strdt(end->asFloat());
  return text;
}

}  // namespace

// The sheet keeps only a reference to `design`, so the Design must outlive it. No rows are read
// here: OpenRows is virtual and the derived part does not exist yet, so the grid stays empty until
// LoadImot.
TEncumbranceListSheet::TEncumbranceListSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document,
                                             const Design& design)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster), design_(design) {
  Sheet = MakePage(design.formName, design.pageName, design.caption, design.size);
  Header = encumbrance::MakeImotHeader(Sheet, "Имот");
  connect(Header.ToImotPageBtn, &QPushButton::clicked, this, [this] {
    if (SheetHost* window = Window()) window->ShowImot(imotId_);
  });

  auto* label = new QLabel(design.gridLabel, Sheet);
  Grid = new TDBHintGrid(Sheet);
  Grid->setObjectName(design.gridName);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->installEventFilter(this);
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] { GotoExecute(); });

  NewGroup = new QGroupBox(design.newGroupCaption, Sheet);
  NewGroup->setObjectName(design.newGroupName);
  // The types are loaded before the selector is given the address of `types_`, a member that the
  // selector goes on using.
  sheets::FillFromClassifier(SDCadStatic ? SDCadStatic->DataSetOfType(design.typeClassifier) : nullptr, types_);
  TypeSelector = sheets::Selector(NewGroup, design.typeSelectorName, &types_, design.typeRatio);
  // A new choice of type decides whether a new row can be started, so the actions are brought up
  // to date at once.
  TypeSelector->OnClfChanged = [this] { ActionListUpdate(); };

  acGoto = new QAction(design.gotoCaption, this);
  acGoto->setObjectName(design.gotoName);
  connect(acGoto, &QAction::triggered, this, [this] { GotoExecute(); });
  acNew = new QAction("Вписване...", this);
  acNew->setObjectName(design.newName);
  connect(acNew, &QAction::triggered, this, [this] { NewExecute(); });
  acDelete = new QAction(design.deleteCaption, this);
  acDelete->setObjectName(design.deleteName);
  connect(acDelete, &QAction::triggered, this, [this] { DeleteExecute(); });
  acRefresh = new QAction("Опресняване", this);
  acRefresh->setObjectName("acRefresh");
  connect(acRefresh, &QAction::triggered, this, [this] { RefreshExecute(); });

  NewPravoBtn = new QPushButton(acNew->text(), NewGroup);
  NewPravoBtn->setObjectName("NewPravoBtn");
  // The button goes through acNew, so the button and the action share the one path into
  // NewExecute.
  connect(NewPravoBtn, &QPushButton::clicked, acNew, &QAction::trigger);
  auto* newRow = new QHBoxLayout(NewGroup);
  newRow->addWidget(new QLabel("Тип:", NewGroup));
  newRow->addWidget(TypeSelector, 1);
  newRow->addWidget(NewPravoBtn);

  Menu = new QMenu(Sheet);
  Menu->setObjectName(design.menuName);
  Menu->addAction(acGoto);
  Menu->setDefaultAction(acGoto);
  Menu->addSeparator();
  Menu->addAction(acDelete);
  Menu->addSeparator();
  Menu->addAction(acRefresh);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Menu->popup(Grid->viewport()->mapToGlobal(at)); });
  // The state is recomputed just before the menu opens, so its items match the rows at that
  // moment.
  connect(Menu, &QMenu::aboutToShow, this, [this] { ActionListUpdate(); });

  // The two boxes keep their width and stay centred on the sheet as it is resized.
  const int boxWidth = design.size.width() - 2 * 12;
  // The width is the design's less 12 on either side: a design 500 wide gives boxes of 476.
  Header.group->setFixedWidth(boxWidth);
  NewGroup->setFixedWidth(boxWidth);
  auto* layout = new QVBoxLayout(Sheet);
  layout->addWidget(Header.group, 0, Qt::AlignHCenter);
  layout->addWidget(label);
  layout->addWidget(Grid, 1);
  layout->addWidget(NewGroup, 0, Qt::AlignHCenter);
  // This has to come last, as it uses the actions, the selector and the button made above. With no
  // query yet, opening and deleting start disabled.
  ActionListUpdate();
}

// The query is a member and goes before the base class deletes the widgets, so the grid must let
// go of it here or it would be left with a dangling pointer.
TEncumbranceListSheet::~TEncumbranceListSheet() { Grid->SetDataSet(nullptr); }

// Gives null when the host view is not a SheetHost; the callers test for that and then do nothing.
SheetHost* TEncumbranceListSheet::Window() const { return dynamic_cast<SheetHost*>(HostView); }

bool TEncumbranceListSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Returning true
    // keeps the key from the grid's own handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      GotoExecute();
      return true;
    }
  }
  return CSDViewPageBase::eventFilter(watched, event);
}

void TEncumbranceListSheet::LoadImot(std::int32_t imotId) {
  // The ID is set first because ShowData reads it for both the header and the rows.
  imotId_ = imotId;
  ShowData();
}

void TEncumbranceListSheet::ShowData() {
  encumbrance::ShowImotHeader(Header, *cadaster_, imotId_);
  ShowRows(OpenRows(imotId_));
}

void TEncumbranceListSheet::ShowRows(std::unique_ptr<db::Query> rows) {
  // The move on the next line destroys the old query, so the grid is detached before it.
  Grid->SetDataSet(nullptr);
  query_ = std::move(rows);
  // The text functions are set before the new rows are attached, so the grid has them from the
  // start.
  SetFieldTexts();
  Grid->SetDataSet(query_.get());
  std::vector<GridColumn> columns;
  for (const Column& c : design_.columns) columns.push_back({c.field, c.title});
  ShowGridColumns(*Grid, columns);
  // `rows` is null after a failed refresh; the columns are still set up but no widths are. A width
  // goes to the field's position in the query, which need not be its place in the design, and a
  // column the query lacks is passed over.
  if (query_)
    for (const Column& c : design_.columns)
      if (const db::Field* field = query_->findField(c.field))
        grid_fit::SetLeastWidth(*Grid, field->position(), c.width);
  ActionListUpdate();
}

std::string TEncumbranceListSheet::ClassifierText(const db::Field& field, int classifier, Cached& cache) {
  if (field.isNull()) return {};
  const std::int64_t number = field.asInt();
  // An empty key differs from every number, so the first call looks the text up. For rows with
  // types 3, 3, 7 the second 3 comes from the cache and 7 replaces it. The key does not include
  // the classifier, so each classifier needs a cache of its own.
  if (cache.key != number) {
    // The key is cleared before the lookup and set only after the text is stored, so a lookup that
    // throws cannot leave a number paired with the wrong text.
    cache.key.reset();
    cache.text = CadastreClf().GetDescr(classifier, static_cast<int>(number));
    cache.key = number;
  }
  return semantic::format("(%d) %s", static_cast<int>(number), cache.text.c_str());
}

void TEncumbranceListSheet::SetFieldTexts() {
  TDataSetModel& model = *Grid->Model();
  model.SetGetText(design_.typeField, [this](const db::Field& field) {
    return ClassifierText(field, design_.typeClassifier, typeCache_);
  });
  model.SetGetText(kDocTypeField,
                   [this](const db::Field& field) { return ClassifierText(field, kDocTypeClassifier, docTypeCache_); });
  model.SetGetText(kRegdateField, &PeriodText);
  SetOwnFieldTexts();
}

std::int32_t TEncumbranceListSheet::RowId() const {
  // The ID comes from the query's current record; 0 means there is none. The actions test for rows
  // before they ask for it.
  if (!query_ || query_->isEmpty()) return 0;
  return static_cast<std::int32_t>(query_->fieldByName("id").asInt());
}

void TEncumbranceListSheet::ActionListUpdate() {
  const bool rows = query_ && !query_->isEmpty();
  acGoto->setEnabled(rows);
  acDelete->setEnabled(rows);
  acNew->setEnabled(TypeSelector->GetSelectedClfData() != nullptr);
  // A push button does not follow the enabled state of an action it merely triggers, so the state
  // is copied by hand.
  NewPravoBtn->setEnabled(acNew->isEnabled());
}

void TEncumbranceListSheet::GotoExecute() {
  // A double click and Enter come here without passing through the action, so the state is
  // recomputed and tested again.
  ActionListUpdate();
  if (!acGoto->isEnabled()) return;
  if (SheetHost* window = Window()) GoTo(*window, RowId());
}

void TEncumbranceListSheet::NewExecute() {
  ActionListUpdate();
  if (!acNew->isEnabled()) return;
  if (SheetHost* window = Window()) New(*window, imotId_, encumbrance::SelectedNumber(TypeSelector));
}

void TEncumbranceListSheet::DeleteExecute() {
  ActionListUpdate();
  if (!acDelete->isEnabled()) return;
  // The number shown in the header replaces "%1" in the design's question.
  const QString question = QString::fromUtf8(design_.deleteQuestion).arg(Header.edImotNomer->text());
  if (MessageBoxes::Show(question.toStdString(), "Внимание", MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) !=
      MessageBoxes::IDYES)
    return;
  // A failed delete is reported and the method ends there, leaving the grid and its query as they
  // were.
  try {
    DeleteRow(RowId());
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // The open query was read before the delete, so it is reopened to drop the row.
  RefreshExecute();
}

void TEncumbranceListSheet::RefreshExecute() {
  Grid->SetDataSet(nullptr);
  // query_ is null from here until ShowRows, so an action that runs while the error box is open
  // finds no rows.
  std::unique_ptr<db::Query> rows = std::move(query_);
  try {
    if (rows) {
      rows->close();
      rows->open();
    }
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    // A query that failed to reopen is dropped, and ShowRows then shows an empty grid with opening
    // and deleting disabled.
    rows.reset();
  }
  ShowRows(std::move(rows));
}
