// The contour's rows by property. The property numbers of the list are read for each row shown, so
// that a renumbered property shows its new number at once.
#include "app/gui/semantic/regulation/reg_imot_list_sheet.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/common/imot_pick.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_fit.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

// Five boxes with dots between them, in one row.
QHBoxLayout* PartRow(QWidget* parent, std::initializer_list<std::pair<QLineEdit**, const char*>> parts,
                     std::initializer_list<int> lengths) {
  auto* row = new QHBoxLayout;
  // The iterator moves once per box with no check for its end, so the caller must pass at least as
  // many lengths as boxes.
  auto length = lengths.begin();
  bool first = true;
  for (const auto& [member, name] : parts) {
    if (!first) row->addWidget(new QLabel(".", parent));
    first = false;
    *member = sheets::Edit(parent, name);
    (*member)->setMaxLength(*length++);
    row->addWidget(*member);
  }
  return row;
}

}  // namespace

// Nothing is loaded here. OpenRows is overridden in the derived class, and a virtual call made
// while the base is being constructed would not reach that override. The list therefore stays
// empty until LoadContur is called on the finished sheet.
TRegImotListSheet::TRegImotListSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document,
                                     const RegImotListDesign& design, std::vector<QAction*> extraActions)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()),
      design_(design),
      extraActions_(std::move(extraActions)) {
  page_ = MakePage(design.form, design.page, design.caption, {kDesignWidth, kDesignHeight});
  RegConturGroupBox = new QGroupBox(" Регулационен контур ", page_);
  RegConturGroupBox->setObjectName("RegConturGroupBox");
  RCEKNMEdit = sheets::Edit(RegConturGroupBox, "RCEKNMEdit");
  QHBoxLayout* contur = PartRow(RegConturGroupBox,
                                {{&RCNumEdit, "RCNumEdit"},
                                 {&RCKvartalEdit, "RCKvartalEdit"},
                                 {&RCParcelEdit, "RCParcelEdit"},
                                 {&RCNNEdit, "RCNNEdit"}},
                                {4, 4, 3, 3});
  for (QLineEdit* box : {RCEKNMEdit, RCNumEdit, RCKvartalEdit, RCParcelEdit, RCNNEdit}) box->setReadOnly(true);
  ToConturButton = new QPushButton(">>", RegConturGroupBox);
  ToConturButton->setObjectName("ToConturButton");
  ToConturButton->setToolTip("Към имота");
  contur->addWidget(ToConturButton);
  auto* conturLayout = new QFormLayout(RegConturGroupBox);
  conturLayout->addRow("ЕКАТТЕ", RCEKNMEdit);
  conturLayout->addRow("Номер на контур", contur);

  gridResults = new TDBHintGrid(page_);
  gridResults->setObjectName("gridResults");
  gridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The column holds the property's ID, and this callback turns it into the number to show. Only
  // the first two parts appear: identm 501 and identi 23 give "501.23". A null field, an absent
  // cadastre or a failed read gives an empty cell, so one unreadable property does not stop the
  // rest of the list from showing.
  gridResults->Model()->SetGetText("cad_id", [this](const db::Field& field) -> std::string {
    CSDCadaster* cadastre = Cadastre();
    if (field.isNull() || !cadastre) return {};
    try {
      TSDImotBaseData number;
      cadastre->Imoti().GetImotBase(static_cast<std::int32_t>(field.asInt()), number);
      return std::to_string(number.identm) + "." + std::to_string(number.identi);
    } catch (const std::exception&) {
      return {};
    }
  });
  // Areas get three decimals and a point whatever the locale: 1234.5 shows as 1234.500.
  gridResults->Model()->SetGetText("area", [](const db::Field& field) -> std::string {
    if (field.isNull()) return {};
    return QString::number(field.asFloat(), 'f', 3).toStdString();
  });

  ImotGroupBox = new QGroupBox(" Кадастрален имот ", page_);
  ImotGroupBox->setObjectName("ImotGroupBox");
  edEKNM = sheets::Edit(ImotGroupBox, "edEKNM");
  QHBoxLayout* number =
      PartRow(ImotGroupBox, {{&edRaion, "edRaion"}, {&edImot, "edImot"}, {&edSgrada, "edSgrada"}, {&edAp, "edAp"}},
              {4, 4, 3, 3});
  AddButton = new QPushButton("&Добавяне", ImotGroupBox);
  AddButton->setObjectName("AddButton");
  AddButton->setToolTip("Добавяне на имота с въведения номер");
  // The number boxes start empty; CadEditChange enables the button once the required ones are
  // filled.
  AddButton->setEnabled(false);
  PointButton = new QPushButton(ImotGroupBox);
  PointButton->setObjectName("PointButton");
  PointButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  PointButton->setToolTip("Посочване на имот от картата");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(PointButton);
  buttons->addWidget(AddButton);
  auto* imotLayout = new QFormLayout(ImotGroupBox);
  imotLayout->addRow("ЕКАТТЕ", edEKNM);
  imotLayout->addRow("Кадастрален номер на имот", number);
  imotLayout->addRow(buttons);

  DeleteAction = new QAction("&Изтриване", this);
  DeleteAction->setObjectName("DeleteAction");
  ShowImotAction = new QAction("&Покажи на картата", this);
  ShowImotAction->setObjectName("ShowImotAction");
  RefreshAction = new QAction("&Опресняване", this);
  RefreshAction->setObjectName("RefreshAction");
  PopupMenu1 = sheets::ResultsMenu(gridResults, page_, {ShowImotAction, DeleteAction}, RefreshAction,
                                   [this] { ActionsUpdate(); });
  PopupMenu1->setObjectName("PopupMenu1");
  // The derived sheet's actions go in ahead of ShowImotAction. Inserting an action does not make
  // the menu its owner, so the derived class has to see to their parent.
  if (!extraActions_.empty())
    PopupMenu1->insertActions(ShowImotAction, QList<QAction*>(extraActions_.begin(), extraActions_.end()));

  connect(ToConturButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowContur(conturId_);
  });
  // These are the three boxes that CadEditChange tests. The last two parts of the number may stay
  // empty, so they are not watched.
  for (QLineEdit* box : {edEKNM, edRaion, edImot})
    connect(box, &QLineEdit::textChanged, this, [this] { CadEditChange(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(PointButton, &QPushButton::clicked, this, [this] { PointButtonClick(); });
  connect(DeleteAction, &QAction::triggered, this, [this] { DeleteActionExecute(); });
  connect(RefreshAction, &QAction::triggered, this, [this] { RefreshActionExecute(); });
  connect(ShowImotAction, &QAction::triggered, this, [this] {
    CSDCadaster* cadastre = Cadastre();
    const std::int32_t imot = RowValue("cad_id");
    if (!window_ || !cadastre || imot == 0) return;
    try {
      TSDImotBaseData number;
      std::int32_t grId = 0;
      // cad_id is the property's ID, while the map finds a polygon by its own ID, so GetImotBase
      // is asked for grId as well.
      cadastre->Imoti().GetImotBase(imot, number, &grId);
      ShowPolygonOnMap(window_->Documents(), kCadastreLid, grId);
    } catch (const std::exception&) {
      // A property that cannot be read is not shown.
    }
  });
  // A double click takes the same path as the menu action. The enabled state is brought up to date
  // first, so a double click on an empty list shows nothing.
  connect(gridResults, &QAbstractItemView::doubleClicked, this, [this] {
    ActionsUpdate();
    if (ShowImotAction->isEnabled()) ShowImotAction->trigger();
  });

  auto* layout = new QVBoxLayout(page_);
  layout->addWidget(RegConturGroupBox);
  layout->addWidget(new QLabel(design.gridLabel, page_));
  layout->addWidget(gridResults, 1);
  layout->addWidget(ImotGroupBox);
  // There is no query yet, so this disables the row actions from the start.
  ActionsUpdate();
}

// query_ is destroyed with the members of this class. The grid is detached first, or it could be
// left with a pointer to a deleted data set.
TRegImotListSheet::~TRegImotListSheet() { gridResults->SetDataSet(nullptr); }

// Can be null, so each caller tests the result before using it.
CSDCadaster* TRegImotListSheet::Cadastre() const { return semantic::cadastreOf(regulacia_.MapLink()); }

// Fills five boxes with the contour's number, settlement code first, and puts that code into eknm
// too, as the starting value for the property's number. Returns the contour's gr_id, or 0 when it
// cannot be read. The boxes are written only after GetContur has succeeded, so they never mix two
// contours. The place editor also uses this and ignores the result.
std::int32_t ShowConturBoxes(CSDRegulacia& regulacia, std::int32_t conturId, QLineEdit* const (&boxes)[5],
                             QLineEdit* eknm) {
  try {
    TSDRegConturiData contur;
    regulacia.Conturi().GetContur(conturId, contur);
    const std::int32_t parts[] = {contur.eknm, contur.regnum, contur.regkv, contur.regpar, contur.regnn};
    for (int p = 0; p < 5; ++p) boxes[p]->setText(QString::number(parts[p]));
    eknm->setText(QString::number(contur.eknm));
    return contur.gr_id;
  } catch (const std::exception&) {
    // The boxes stay as they were.
    return 0;
  }
}

// The contour is known by two IDs: conturId_ is its record and grId_ its gr_id. In the places
// sheet the first selects and deletes rows, while AddImot passes on the second. conturId_ has to
// be set before Reload, because OpenRows builds its query from it.
void TRegImotListSheet::LoadContur(std::int32_t conturId) {
  conturId_ = conturId;
  if (const std::int32_t grId =
          ShowConturBoxes(regulacia_, conturId, {RCEKNMEdit, RCNumEdit, RCKvartalEdit, RCParcelEdit, RCNNEdit}, edEKNM))
    grId_ = grId;
  Reload();
}

void TRegImotListSheet::Reload() {
  // The grid lets go of the old query before that query is destroyed; in the opposite order it
  // would briefly point to a deleted object.
  gridResults->SetDataSet(nullptr);
  query_.reset();
  try {
    query_ = OpenRows();
  } catch (const std::exception&) {
    // An empty list.
  }
  // After a failed OpenRows this passes null, which leaves the grid without data.
  gridResults->SetDataSet(query_.get());
  ShowGridColumns(*gridResults, design_.columns);
  // Each column is located by its field name in the query, because its position there need not
  // match its place in the design. The loop ends with the shorter of the two lists, so a column
  // without a width gets no least width.
  if (query_ && query_->isOpen())
    for (std::size_t c = 0; c < design_.columns.size() && c < design_.widths.size(); ++c)
      grid_fit::SetLeastWidth(*gridResults, query_->fieldByName(design_.columns[c].field).position(),
                              design_.widths[c]);
  ActionsUpdate();
}

// Tests only that the boxes are not empty; whether the number exists is found out in
// AddButtonClick.
void TRegImotListSheet::CadEditChange() {
  AddButton->setEnabled(!edEKNM->text().isEmpty() && !edRaion->text().isEmpty() && !edImot->text().isEmpty());
}

// A failed query and an empty one count the same: in both cases no action that works on a row is
// enabled, the derived sheet's included.
void TRegImotListSheet::ActionsUpdate() {
  const bool rows = query_ && !query_->isEmpty();
  DeleteAction->setEnabled(rows);
  ShowImotAction->setEnabled(rows);
  for (QAction* action : extraActions_) action->setEnabled(rows);
}

void TRegImotListSheet::AddButtonClick() {
  CSDCadaster* cadastre = Cadastre();
  TSDImotBaseData number;
  number.eknm = boxes::Lenient(edEKNM);
  number.identm = boxes::Lenient(edRaion);
  number.identi = boxes::Lenient(edImot);
  number.identn = boxes::Lenient(edSgrada);
  number.identa = boxes::Lenient(edAp);
  std::int32_t imotInfo = 0;
  // An absent cadastre, no matching property and a gr_id of 0 all leave imotInfo at 0 and end in
  // the same message. If several properties match, the row the query stands on when opened is
  // used.
  if (cadastre) {
    const std::unique_ptr<db::Query> rows = cadastre->Imoti().QueryImotiByNumber(number);
    if (rows && !rows->isEmpty()) imotInfo = static_cast<std::int32_t>(rows->fieldByName("gr_id").asInt());
  }
  if (imotInfo == 0) {
    MessageBoxes::Show(design_.notFound, "", MessageBoxes::MB_OK);
    // The boxes are kept here so that the user can correct the number typed.
    return;
  }
  try {
    AddImot(imotInfo);
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
  }
  // Runs after a failed add as well. The settlement code is kept for the next property, and
  // clearing the required boxes fires textChanged, which disables the add button again.
  for (QLineEdit* box : {edRaion, edImot, edSgrada, edAp}) box->clear();
  Reload();
}

void TRegImotListSheet::PointButtonClick() {
  CSDCadaster* cadastre = Cadastre();
  if (!window_ || !cadastre) return;
  // Picking does not add: the user adds the number shown.
  PickImotOnMap(window_->Documents(), *cadastre, window_->HostingView(), [this](const TSDImotBaseData& number) {
    const std::int32_t parts[] = {number.eknm, number.identm, number.identi, number.identn, number.identa};
    QLineEdit* const boxes[] = {edEKNM, edRaion, edImot, edSgrada, edAp};
    // Setting the texts fires CadEditChange, so the add button becomes available without any
    // typing.
    for (int p = 0; p < 5; ++p) boxes[p]->setText(QString::number(parts[p]));
  });
}

void TRegImotListSheet::DeleteActionExecute() {
  // Checked before the question, so the user is not asked to confirm a deletion with no row behind
  // it.
  if (RowValue("cad_id") == 0) return;
  if (MessageBoxes::Show(design_.deleteQuestion, "Потвърждение",
                         MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) != MessageBoxes::IDYES)
    return;
  try {
    DeleteRow();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  // The list is read again even when the deletion failed, so it shows what the database now holds.
  Reload();
}

void TRegImotListSheet::RefreshActionExecute() { Reload(); }

// Callers in this sheet take a cad_id of 0 to mean that there is no row to work on.
std::int32_t TRegImotListSheet::RowValue(const char* column) const { return sheets::RowValue(query_.get(), column); }
