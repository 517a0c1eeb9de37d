// The persons search sheet.
#include "app/gui/semantic/cadastre/persons_srch_sheet_dlg.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/better_group_box.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/query.h"

namespace {

const std::vector<GridColumn> kResultColumns = {{"person", "ЕГН/БУЛСТАТ"}, {"name", "Име"}};
constexpr int kNumberColumnWidth = 83, kNameColumnWidth = 190;

// One group box of a way of search with its text box.
TBetterGroupBox* SearchGroup(QWidget* parent, const char* name, const QString& caption, QLineEdit*& edit,
                             const char* editName) {
  auto* group = new TBetterGroupBox(parent);
  group->setObjectName(name);
  group->setTitle(caption);
  group->SetShowEnableBtn(true);
  group->SetShowMinimizeBtn(false);
  edit = new QLineEdit(group);
  edit->setObjectName(editName);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(edit);
  return group;
}

}  // namespace

TPersonsSrchSheetDlg::TPersonsSrchSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  PersonsSheet = MakePage("PersonsSrchSheetDlg", "PersonsSheet", "Собственици", {kDesignWidth, kDesignHeight});

  grpByName = SearchGroup(PersonsSheet, "grpByName", "Търсене по име:", edName, "edName");
  grpByNumber = SearchGroup(PersonsSheet, "grpByNumber", "Търсене по ЕГН/БУЛСТАТ", edNumber, "edNumber");
  grpByName->SetEnable(true);
  grpByNumber->SetEnable(false);
  // Exactly one way of search is on.
  grpByName->OnCheck = [this] { grpByNumber->SetEnable(!grpByName->Checked()); };
  grpByNumber->OnCheck = [this] { grpByName->SetEnable(!grpByNumber->Checked()); };

  SearchBtn = new QPushButton("Търси", PersonsSheet);
  SearchBtn->setObjectName("SearchBtn");
  connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
  auto* label = new QLabel("Резултати:", PersonsSheet);
  label->setObjectName("Label7");
  gridResults = new TDBHintGrid(PersonsSheet);
  gridResults->setObjectName("gridResults");
  gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridResults->installEventFilter(this);
  connect(gridResults, &QAbstractItemView::doubleClicked, this, [this] { gridResultsDblClick(); });
  NewPersonBtn = new QPushButton("Нов собственик...", PersonsSheet);
  NewPersonBtn->setObjectName("NewPersonBtn");
  connect(NewPersonBtn, &QPushButton::clicked, this, [this] { NewPersonBtnClick(); });

  acGotoPerson = new QAction("За този собственик...", this);
  acGotoPerson->setObjectName("acGotoPerson");
  connect(acGotoPerson, &QAction::triggered, this, [this] {
    if (!query_ || query_->isEmpty()) return;
    const auto id = static_cast<std::int32_t>(query_->fieldByName("id").asInt());
    if (auto* host = dynamic_cast<SheetHost*>(HostView)) host->ShowPerson(id);
  });
  acRefresh = new QAction("Опресняване", this);
  acRefresh->setObjectName("acRefresh");
  connect(acRefresh, &QAction::triggered, this, [this] { RefreshExecute(); });
  mnuPersons = new QMenu(PersonsSheet);
  mnuPersons->setObjectName("mnuPersons");
  mnuPersons->addAction(acGotoPerson);
  mnuPersons->setDefaultAction(acGotoPerson);
  mnuPersons->addSeparator();
  mnuPersons->addAction(acRefresh);
  gridResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gridResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { mnuPersons->popup(gridResults->viewport()->mapToGlobal(at)); });
  connect(mnuPersons, &QMenu::aboutToShow, this, [this] { ActionListUpdate(); });

  // Enter in a search box searches, as the default button would.
  for (QLineEdit* edit : {edName, edNumber})
    connect(edit, &QLineEdit::returnPressed, this, [this] { SearchBtnClick(); });

  // The groups keep their width and stay centred on the sheet as it is resized; the button keeps
  // its distance from the top and the right edge.
  auto* layout = new QGridLayout(PersonsSheet);
  for (TBetterGroupBox* group : {grpByName, grpByNumber}) group->setFixedWidth(kGroupWidth);
  layout->addWidget(grpByName, 0, 0, Qt::AlignHCenter);
  layout->addWidget(grpByNumber, 1, 0, Qt::AlignHCenter);
  layout->addWidget(SearchBtn, 2, 0, Qt::AlignRight);
  layout->addWidget(label, 3, 0);
  layout->addWidget(gridResults, 4, 0);
  layout->addWidget(NewPersonBtn, 5, 0, Qt::AlignLeft);
  setTabOrder(edName, edNumber);
  setTabOrder(edNumber, SearchBtn);
  setTabOrder(SearchBtn, gridResults);
  setTabOrder(gridResults, NewPersonBtn);
  ActionListUpdate();
}

TPersonsSrchSheetDlg::~TPersonsSrchSheetDlg() { gridResults->SetDataSet(nullptr); }

void TPersonsSrchSheetDlg::ShowRows(std::unique_ptr<db::Query> rows) {
  gridResults->SetDataSet(nullptr);
  query_ = std::move(rows);
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, kResultColumns);
  grid_fit::SetLeastWidth(*gridResults, gridResults->horizontalHeader()->logicalIndex(0), kNumberColumnWidth);
  grid_fit::SetLeastWidth(*gridResults, gridResults->horizontalHeader()->logicalIndex(1), kNameColumnWidth);
  ActionListUpdate();
}

void TPersonsSrchSheetDlg::SearchBtnClick() {
  std::unique_ptr<db::Query> rows;
  try {
    rows = grpByName->Checked() ? cadaster_->Persons().QueryPersonsByName(edName->text().toStdString())
                                : cadaster_->Persons().QueryPersonsByNumber(edNumber->text().toStdString());
  } catch (const ESemanticData&) {
    // A search that cannot run finds nobody: the grid shows no rows, without a message; a search
    // writes nothing.
  }
  ShowRows(std::move(rows));
}

void TPersonsSrchSheetDlg::RefreshExecute() {
  if (!query_) return;
  gridResults->SetDataSet(nullptr);
  query_->close();
  query_->open();
  ShowRows(std::move(query_));
}

void TPersonsSrchSheetDlg::gridResultsDblClick() {
  ActionListUpdate();
  if (!acGotoPerson->isEnabled()) return;
  try {
    acGotoPerson->trigger();
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TPersonsSrchSheetDlg::NewPersonBtnClick() {
  if (auto* host = dynamic_cast<SheetHost*>(HostView)) host->ShowPerson(SheetHost::kNewPerson);
}

void TPersonsSrchSheetDlg::ActionListUpdate() { acGotoPerson->setEnabled(query_ && !query_->isEmpty()); }

bool TPersonsSrchSheetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == gridResults && sheets::IsEnter(event)) {
    gridResultsDblClick();
    return true;
  }
  return CSDViewPageBase::eventFilter(watched, event);
}
