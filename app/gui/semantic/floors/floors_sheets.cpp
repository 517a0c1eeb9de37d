// The floor-scheme list page and search dialog.
#include "app/gui/semantic/floors/floors_sheets.h"

#include <QAction>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/core/base/helpers/error_box.h"
#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/floors/floor_scheme_view.h"
#include "app/gui/semantic/floors/multi_copy_dlg.h"
#include "formkit/date_utils.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

// Lists, edits, adds, opens and deletes floor schemes through the cadastre's Floors() object, in
// two places: a grid for one building and a tree of the buildings with schemes. The grid is
// reloaded from the database after a save, an addition or a deletion, for the building that
// ShowFloors remembered in imotId_. The tree is filled by btnSearchClick together with buildings_,
// the map from building nodes to their data, and the tree's commands look up their building there.
// Both keep a scheme's database ID in the item's kIdRole data, and both create schemes through
// NewFloorScheme.
constexpr const char* kDeleteCaption = "Изтриване на етажна схема";
constexpr const char* kNewFloorCaption = "Създаване на нова етажна схема";
constexpr int kSearchScale = 250;
constexpr int kIdRole = Qt::UserRole;

// Anything but an explicit Yes, closing the box included, counts as a refusal.
bool AskDelete(const char* question, const char* caption) {
  return MessageBoxes::Show(question, caption, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) ==
         MessageBoxes::IDYES;
}

double Now() {
  // The clock is read once, so the date and the time of day cannot come from the two sides of
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  // The time becomes a fraction of the day: 18:00 is 64800000 ms, and divided by 86400000 that
  // adds 0.75 to the day number.
  return boxes::DayNumber(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

// A button that runs the action and follows its enabling.
QPushButton* ActionButton(QWidget* parent, QAction* action) {
  auto* button = new QPushButton(action->text(), parent);
  // Drops the two-letter prefix of the action's name, so the button for "acOpen" is named
  // "btnOpen".
  button->setObjectName(QString("btn") + action->objectName().mid(2));
  button->setToolTip(action->toolTip());
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return button;
}

}  // namespace

std::optional<TSDFloorData> EditedFloor(const TSDFloorData& stored, const QString& etaj, const QString& name) {
  bool ok = false;
  // The whole trimmed text must be an integer: " 3 " gives 3 and "-1" gives -1, while "3a" and an
  // empty cell are refused.
  const int number = etaj.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  // Starting from the stored record keeps the fields that the row does not show; only the number
  // and the name are replaced. The name is taken as it stands, even when empty.
  TSDFloorData edited = stored;
  edited.Etaj = number;
  edited.Name = name.toStdString();
  return edited;
}

std::optional<FloorNumberAnswer> AskFloorNumber(QWidget* parent) {
  for (;;) {
    bool given = false;
    const QString typed = QInputDialog::getText(parent, kNewFloorCaption, "Въведете номер на етажа", QLineEdit::Normal,
                                                QString(), &given);
    // Only a cancelled prompt ends the loop without a number. An empty answer that was confirmed
    // fails the conversion below and is asked again.
    if (!given) return std::nullopt;
    bool ok = false;
    const int number = typed.trimmed().toInt(&ok);
    // The text is returned untrimmed beside the number, because NewFloorScheme uses it as the
    // scheme's name: " 2 " gives the number 2 and the name " 2 ".
    if (ok) return FloorNumberAnswer{number, typed.toStdString()};
    MessageBoxes::Show("'" + typed.toStdString() + "' не е валидно число", kNewFloorCaption, MessageBoxes::MB_OK);
  }
}

bool NewFloorScheme(QWidget* parent, CSDCadaster& cadastre, std::int32_t imotId) {
  const std::optional<FloorNumberAnswer> answer = AskFloorNumber(parent);
  if (!answer) return false;
  TSDFloorData floor;
  floor.ImotID = imotId;
  floor.Etaj = answer->number;
  floor.Name = answer->typed;
  // The start carries the time of day as well as the date, unlike the new-building wizard, which
  // sets the bare day.
  floor.BegDate.Set(Now());
  try {
    cadastre.Floors().AddFloor(floor, false, true);
    return true;
  } catch (const std::exception& e) {
    // The failure is reported here, so a caller needs only the result, to decide whether its view
    // must be reloaded.
    ShowErrorBox(e, kSeverityWarning);
    return false;
  }
}

std::optional<int> FindWrapped(const QStringList& texts, int start, const QString& needle) {
  if (needle.isEmpty() || texts.isEmpty()) return std::nullopt;
  const int count = static_cast<int>(texts.size());
  // A start equal to the count is legal: Search passes the position after the selected node, which
  // for the last node is one past the end. The modulo below turns it into 0.
  start = std::clamp(start, 0, count);
  for (int pass = 0; pass < count; ++pass) {
    // Visits each text once, going round the end: with 3 texts and start 2 the order is 2, 0, 1. A
    // caller that starts just after the selected text therefore reaches that one last, and finds
    // it again when it is the only match.
    const int i = (start + pass) % count;
    if (texts[i].contains(needle, Qt::CaseSensitive)) return i;
  }
  return std::nullopt;
}

// --- the list page -------------------------------------------------------------------------------------

TFloorsListSheetDlg::TFloorsListSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document,
                                         CDocManager& documents)
    : CSDViewPageBase(owner, hostView, document), documents_(documents), cadastre_([&]() -> CSDCadaster& {
        // A reference member has to be bound in the initializer list, so the check sits in a
        // lambda there and throws before any widget of the page is made.
        const ServedCadastre served = CadastreOfDocument(*document);
        if (!served.direct) throw ESemanticData("Невалиден обект за семантични данни.");
        return *served.cadaster;
      }()) {
  FloorsListSheet = MakePage("FloorsListSheetDlg", "FloorsListSheet", "Етажни схеми", {kDesignWidth, kDesignHeight});
  gridFloors = new QTableWidget(0, 3, FloorsListSheet);
  gridFloors->setObjectName("gridFloors");
  gridFloors->setHorizontalHeaderLabels({"Етаж №", "Име", "Дата на появяване"});
  gridFloors->verticalHeader()->hide();
  gridFloors->setSelectionMode(QAbstractItemView::SingleSelection);
  // In the order of the Column enum. Together they take 426 of the page's design width of 460.
  const int widths[] = {80, 205, 141};
  for (int c = 0; c < 3; ++c) gridFloors->setColumnWidth(c, widths[c]);
  btnSaveEdit = Button(FloorsListSheet, "btnSaveEdit", "Запис");
  btnOpenFloor = Button(FloorsListSheet, "btnOpenFloor", "Отвори етажна схема");
  btnNewFloor = Button(FloorsListSheet, "btnNewFloor", "Нова етажна схема");
  btnDelFloor = Button(FloorsListSheet, "btnDelFloor", "Изтриване на етажна схема");
  connect(btnSaveEdit, &QPushButton::clicked, this, [this] { btnSaveEditClick(); });
  connect(btnOpenFloor, &QPushButton::clicked, this, [this] { btnOpenFloorClick(); });
  connect(btnNewFloor, &QPushButton::clicked, this, [this] { btnNewFloorClick(); });
  connect(btnDelFloor, &QPushButton::clicked, this, [this] { btnDelFloorClick(); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnSaveEdit, btnOpenFloor, btnNewFloor, btnDelFloor}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(FloorsListSheet);
  layout->addWidget(gridFloors, 1);
  layout->addLayout(buttons);
}

TFloorsListSheetDlg::~TFloorsListSheetDlg() = default;

void TFloorsListSheetDlg::ShowFloors(std::int32_t imotId) {
  gridFloors->setRowCount(0);
  const std::unique_ptr<db::Query> floors = cadastre_.Floors().QueryFloorsOfSgrada(imotId);
  // Without a query the grid stays empty and imotId_ keeps its former value, which is -1 until a
  // first query was obtained.
  if (!floors) return;
  imotId_ = imotId;
  for (bool more = floors->first(); more; more = floors->next()) {
    const int row = gridFloors->rowCount();
    gridFloors->insertRow(row);
    auto* etaj = new QTableWidgetItem(QString::number(floors->fieldByName("Etaj").asInt()));
    // The ID hangs on the number cell as data, apart from its text, so RowFloorId still finds the
    // scheme after the user has typed another floor number.
    etaj->setData(kIdRole, static_cast<int>(floors->fieldByName("ID").asInt()));
    const double begDate = floors->fieldByName("Begdate").asDate();
    // The date is shown only: it cannot be selected for editing.
    auto* date =
        new QTableWidgetItem(boxes::DateOfDay(begDate).toString(QString::fromLatin1(formkit::kDateDisplayFormat)));
    date->setFlags(Qt::ItemIsEnabled);
    gridFloors->setItem(row, kEtajColumn, etaj);
    gridFloors->setItem(row, kNameColumn, new QTableWidgetItem(QtText(floors->fieldByName("Name").asString())));
    gridFloors->setItem(row, kDateColumn, date);
  }
  // Makes the first scheme current, so the buttons have a row to work on. In an empty grid
  // currentRow() stays -1, which the click handlers for saving, opening and deleting turn away.
  if (gridFloors->rowCount() > 0) gridFloors->setCurrentCell(0, kEtajColumn);
}

std::int32_t TFloorsListSheetDlg::RowFloorId(int row) const {
  const QTableWidgetItem* item = gridFloors->item(row, kEtajColumn);
  // A row without a number cell, such as -1, gives 0 instead of a null access.
  return item ? item->data(kIdRole).toInt() : 0;
}

void TFloorsListSheetDlg::btnSaveEditClick() {
  const int row = gridFloors->currentRow();
  if (row < 0) return;
  const std::int32_t id = RowFloorId(row);
  try {
    TSDFloorData stored;
    // The record is read again before the write, so the fields that the grid does not hold go back
    // unchanged. Only the current row is saved; the reload at the end redraws the others from the
    // database.
    cadastre_.Floors().GetFloor(id, stored);
    const std::optional<TSDFloorData> edited =
        EditedFloor(stored, gridFloors->item(row, kEtajColumn)->text(), gridFloors->item(row, kNameColumn)->text());
    if (!edited) {
      // A refused number puts the cursor back on its cell and skips the reload, so that the typed
      // text stays there to be corrected.
      gridFloors->setCurrentCell(row, kEtajColumn);
      return;
    }
    cadastre_.Floors().EditFloor(id, *edited);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  // Runs after a failed write too: the grid then shows what the database holds, not the text that
  // was refused.
  ShowFloors(imotId_);
}

void TFloorsListSheetDlg::btnOpenFloorClick() {
  const int row = gridFloors->currentRow();
  if (row < 0) return;
  OpenFloorSchemeView(documents_, RowFloorId(row));
}

void TFloorsListSheetDlg::btnNewFloorClick() {
  // There is no building to add to until ShowFloors has obtained a query.
  if (imotId_ < 0) return;
  // The grid is reloaded only when a scheme was really added; a cancelled prompt leaves it as it
  // is.
  if (NewFloorScheme(this, cadastre_, imotId_)) ShowFloors(imotId_);
}

void TFloorsListSheetDlg::btnDelFloorClick() {
  const int row = gridFloors->currentRow();
  // The row is tested first, so no question appears when nothing is selected.
  if (row < 0 || !AskDelete("Сигурни ли сте че искате да изтриете етажната схема", kDeleteCaption)) return;
  try {
    cadastre_.Floors().DeleteFloor(RowFloorId(row));
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
  ShowFloors(imotId_);
}

// --- the search dialog --------------------------------------------------------------------------------

TFloorsSearchSheetDlg::TFloorsSearchSheetDlg(QWidget* owner, CSDCadaster& cadastre, CDocManager& documents)
    : QDialog(owner), cadastre_(cadastre), documents_(documents) {
  setObjectName("FloorsSearchSheetDlg");
  setWindowTitle("Етажни схеми");
  edSearch = new QLineEdit(this);
  edSearch->setObjectName("edSearch");
  btnSearch = Button(this, "btnSearch", "Търси");
  btnFullExpand = Button(this, "btnFullExpand", "+");
  btnFullExpand->setToolTip("Покажи всички");
  btnFullCollapse = Button(this, "btnFullCollapse", "-");
  btnFullCollapse->setToolTip("Скрии");
  btnClose = Button(this, "btnClose", "Затвори");
  tvShemi = new QTreeWidget(this);
  tvShemi->setObjectName("tvShemi");
  tvShemi->setHeaderHidden(true);
  // Double click is left out of the edit triggers because it opens the scheme. Names are edited
  // with the platform's edit key or by a click on the selected node.
  tvShemi->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  lbSelection = new QLabel(this);
  lbSelection->setObjectName("lbSelection");

  // Builds an action that runs the given member function, so that a command can be reached from a
  // button and called directly from code.
  const auto action = [this](const char* name, const char* caption, const char* hint,
                             void (TFloorsSearchSheetDlg::*run)()) {
    auto* made = new QAction(caption, this);
    made->setObjectName(name);
    made->setToolTip(hint);
    connect(made, &QAction::triggered, this, run);
    return made;
  };
  using D = TFloorsSearchSheetDlg;
  acOpen = action("acOpen", "Отвори етажна схема", "", &D::acOpenExecute);
  acDelete =
      action("acDelete", "Изтриване на етажна схема", "Изтриване на избраната етажна схема", &D::acDeleteExecute);
  acCopyTo =
      action("acCopyTo", "Копиране в..", "Копиране на избрания етаж в друг етаж от сградата", &D::acCopyToExecute);
  acNewFloor = action("acNewFloor", "Нова етажна схема", "", &D::acNewFloorExecute);
  acDelAll =
      action("acDelAll", "Изтриване на всички", "Изтриване на всички етажни схеми за тази сграда", &D::acDelAllExecute);
  acSkica = action("acSkica", "Скица на сграда", "", &D::acSkicaExecute);
  acNewBld = new QAction("Нова сграда", this);
  acNewBld->setObjectName("acNewBld");
  // Ends the dialog with a result code of its own; the wizard for a new building is not started
  // from here.
  connect(acNewBld, &QAction::triggered, this, [this] { done(CadastreWindows::kFloorsNewBuilding); });

  gbFloors = new QGroupBox("Етажна схема", this);
  gbFloors->setObjectName("gbFloors");
  auto* floors = new QVBoxLayout(gbFloors);
  for (QAction* a : {acOpen, acCopyTo, acDelete}) floors->addWidget(ActionButton(gbFloors, a));
  gbBuildings = new QGroupBox("Сграда", this);
  gbBuildings->setObjectName("gbBuildings");
  auto* buildings = new QVBoxLayout(gbBuildings);
  for (QAction* a : {acNewFloor, acSkica, acDelAll}) buildings->addWidget(ActionButton(gbBuildings, a));
  // Both groups stay disabled until a node is current; tvShemiChange then enables the one that
  // fits. Only the boxes are disabled, not the actions, so the handlers check the kind of node
  // themselves.
  gbFloors->setEnabled(false);
  gbBuildings->setEnabled(false);

  connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  connect(btnFullExpand, &QPushButton::clicked, tvShemi, &QTreeWidget::expandAll);
  connect(btnFullCollapse, &QPushButton::clicked, tvShemi, &QTreeWidget::collapseAll);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(kResultClose); });
  // Typing searches at once. Return repeats the search with the same text and, since Search begins
  // after the current node, moves on to the next match.
  connect(edSearch, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(tvShemi, &QTreeWidget::currentItemChanged, this, [this] { tvShemiChange(); });
  connect(tvShemi, &QTreeWidget::itemDoubleClicked, this, [this] { tvShemiDblClick(); });
  // The signal comes for changes made by code as well as by the user, which is why Edited looks at
  // filling_.
  connect(tvShemi, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { Edited(node); });

  auto* searchRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{edSearch, btnSearch, btnFullExpand, btnFullCollapse})
    searchRow->addWidget(w);
  auto* commands = new QVBoxLayout;
  commands->addWidget(gbFloors);
  commands->addWidget(gbBuildings);
  commands->addWidget(ActionButton(this, acNewBld));
  commands->addStretch();
  commands->addWidget(btnClose);
  auto* body = new QHBoxLayout;
  body->addWidget(tvShemi, 1);
  body->addLayout(commands);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addLayout(body, 1);
  layout->addWidget(lbSelection);
  resize(520, 420);
}

TFloorsSearchSheetDlg::~TFloorsSearchSheetDlg() {
  filling_ = true;
  // The child widgets are deleted by the QWidget base, after buildings_ is gone. Emptying the tree
  // here, while the map still exists, leaves no node whose signals could lead to a lookup in it.
  ClearTree();
}

void TFloorsSearchSheetDlg::ClearTree() {
  // The keys are node addresses, so the entries must go no later than the nodes. With the map
  // emptied first, a selection change raised while the tree is cleared finds no building and just
  // blanks the label.
  buildings_.clear();
  tvShemi->clear();
}

// The tree has two levels, so a parent marks a scheme. False covers null as well as a building
// node; callers that need a building also test what BuildingOf returns.
bool TFloorsSearchSheetDlg::IsScheme(const QTreeWidgetItem* node) { return node && node->parent(); }

const TBuildingData* TFloorsSearchSheetDlg::BuildingOf(const QTreeWidgetItem* node) const {
  if (!node) return nullptr;
  // Buildings alone are keys of the map, so a scheme is looked up through its parent.
  const auto found = buildings_.find(IsScheme(node) ? node->parent() : node);
  return found == buildings_.end() ? nullptr : &found->second;
}

void TFloorsSearchSheetDlg::btnSearchClick() {
  // Setting up nodes that are already in the tree raises itemChanged. Without the flag, Edited
  // would take each loaded scheme for a rename and write it back to the database.
  filling_ = true;
  ClearTree();
  tvShemi->setUpdatesEnabled(false);
  if (const std::unique_ptr<db::Query> rows = cadastre_.Floors().QueryAllFloors()) {
    QTreeWidgetItem* building = nullptr;
    for (bool more = rows->first(); more; more = rows->next()) {
      TSDImotBaseData number;
      number.identm = static_cast<std::int32_t>(rows->fieldByName("identm").asInt());
      number.identi = static_cast<std::int32_t>(rows->fieldByName("identi").asInt());
      number.identn = static_cast<std::int32_t>(rows->fieldByName("identn").asInt());
      const QString text = QtText(ImotNumber::ImotNumberToStr(number));
      // A new building node starts when the number differs from that of the row before, so the
      // rows of one building must come one after another. Rows numbered A, A, B give two nodes,
      // with two schemes and one.
      if (!building || buildings_[building].Text != text) {
        building = new QTreeWidgetItem(tvShemi, {text});
        building->setFlags(building->flags() | Qt::ItemIsEditable);
        buildings_[building] = {static_cast<std::int32_t>(rows->fieldByName("ImotID").asInt()),
                                static_cast<std::int32_t>(rows->fieldByName("et").asInt()),
                                static_cast<std::int32_t>(rows->fieldByName("et1").asInt()), text};
      }
      auto* scheme = new QTreeWidgetItem(building, {QtText(rows->fieldByName("FL_Name").asString())});
      scheme->setData(0, kIdRole, static_cast<int>(rows->fieldByName("FID").asInt()));
      scheme->setFlags(scheme->flags() | Qt::ItemIsEditable);
    }
  }
  tvShemi->setUpdatesEnabled(true);
  filling_ = false;
  // Brings the command groups and the label in line with the new tree.
  tvShemiChange();
}

void TFloorsSearchSheetDlg::Search() {
  const QString needle = edSearch->text();
  if (needle.isEmpty()) return;
  std::vector<QTreeWidgetItem*> nodes;
  QStringList texts;
  for (int b = 0; b < tvShemi->topLevelItemCount(); ++b) {
    QTreeWidgetItem* building = tvShemi->topLevelItem(b);
    // Each building is followed by its schemes, the order seen in a fully expanded tree. The index
    // found in texts is used directly on nodes, so both lists must keep the same order.
    nodes.push_back(building);
    for (int s = 0; s < building->childCount(); ++s) nodes.push_back(building->child(s));
  }
  for (const QTreeWidgetItem* node : nodes) texts << node->text(0);
  const auto selected = std::find(nodes.begin(), nodes.end(), tvShemi->currentItem());
  // Begins one past the current node: with node 4 selected the search starts at 5, and with no
  // selection at 0.
  const int start = selected == nodes.end() ? 0 : static_cast<int>(selected - nodes.begin()) + 1;
  tvShemi->collapseAll();
  const std::optional<int> found = FindWrapped(texts, start, needle);
  if (!found) return;
  tvShemi->setCurrentItem(nodes[*found]);
  // Everything was collapsed above; scrolling to a found scheme opens its building again, so only
  // the branch with the match is left expanded.
  tvShemi->scrollToItem(nodes[*found]);
}

void TFloorsSearchSheetDlg::tvShemiChange() {
  // Both groups are switched off first, so each way out leaves at most one enabled: the scheme's
  // or the building's.
  gbFloors->setEnabled(false);
  gbBuildings->setEnabled(false);
  QTreeWidgetItem* node = tvShemi->currentItem();
  const TBuildingData* building = BuildingOf(node);
  if (!building) {
    lbSelection->clear();
    return;
  }
  if (IsScheme(node)) {
    gbFloors->setEnabled(true);
    lbSelection->setText(building->Text + " " + node->text(0));
  } else {
    gbBuildings->setEnabled(true);
    // The building's recorded floors, not the schemes in the tree: 5 above ground and 1 below show
    // as 6.
    lbSelection->setText(building->Text + " Етажи: " + QString::number(building->Et + building->Et1));
  }
}

void TFloorsSearchSheetDlg::tvShemiDblClick() {
  // On a building node the double click is left to the tree's own expanding and collapsing.
  if (IsScheme(tvShemi->currentItem())) acOpenExecute();
}

void TFloorsSearchSheetDlg::acOpenExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  if (!IsScheme(node)) return;
  // The dialog closes only when the view was opened; otherwise it stays for another choice.
  if (OpenFloorSchemeView(documents_, node->data(0, kIdRole).toInt(), kSearchScale)) done(kResultClose);
}

void TFloorsSearchSheetDlg::Edited(QTreeWidgetItem* node) {
  if (filling_ || !IsScheme(node)) return;
  try {
    const std::int32_t id = node->data(0, kIdRole).toInt();
    TSDFloorData floor;
    // Reads the stored record first, so that the rename changes nothing but the name.
    cadastre_.Floors().GetFloor(id, floor);
    floor.Name = node->text(0).toStdString();
    cadastre_.Floors().EditFloor(id, floor);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  // The label quotes the name of the current scheme, so it is rebuilt after a rename.
  tvShemiChange();
}

void TFloorsSearchSheetDlg::acDeleteExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  if (!IsScheme(node) || !AskDelete("Сигурни ли сте че искате да изтриете етажната схема", kDeleteCaption)) return;
  try {
    cadastre_.Floors().DeleteFloor(node->data(0, kIdRole).toInt());
    // The node goes only once the database deletion went through, as an exception skips this line.
    // Deleting the item also takes it out of the tree; the building's node remains.
    delete node;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TFloorsSearchSheetDlg::acNewFloorExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  if (IsScheme(node)) return;
  if (const TBuildingData* building = BuildingOf(node)) NewFloorScheme(this, cadastre_, building->ImotID);
}

void TFloorsSearchSheetDlg::acDelAllExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  const TBuildingData* building = BuildingOf(node);
  if (!building || IsScheme(node)) return;
  if (!AskDelete("Сигурни ли сте че искате да изтриете всички етажни схеми за тази сграда",
                 "Изтриване на етажни схема"))
    return;
  try {
    cadastre_.Floors().DeleteFloorsOfSgrada(building->ImotID);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    // After a failure the node and its map entry must stay, since the schemes may still be there.
    return;
  }
  // The entry is erased while the node still exists: deleting the node changes the selection,
  // which looks buildings up in the map, and would leave a dangling key. The building pointer
  // refers into this entry and must not be used from here on.
  buildings_.erase(node);
  delete node;
}

void TFloorsSearchSheetDlg::acCopyToExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  const TBuildingData* building = BuildingOf(node);
  if (!building || !IsScheme(node)) return;
  TMultiCopyDlg dialog(this, node->data(0, kIdRole).toInt(), building->ImotID, cadastre_);
  dialog.exec();
}

void TFloorsSearchSheetDlg::acSkicaExecute() {
  QTreeWidgetItem* node = tvShemi->currentItem();
  const TBuildingData* building = BuildingOf(node);
  // The sketch is drawn for a whole building, so a selected scheme is ignored.
  if (!building || IsScheme(node)) return;
  try {
    DrawBuildingSketch(documents_, cadastre_, building->ImotID);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}
