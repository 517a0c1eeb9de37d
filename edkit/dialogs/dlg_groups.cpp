// The groups editor: its controls, the lists read from the user-object table, the changes posted
// to it and the drags between the lists.
#include "edkit/dialogs/dlg_groups.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <exception>
#include <vector>

#include "edkit/dialogs/uo_group_editing.h"
#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "edkit/named_widget.h"
#include "edkit/tool_windows/user_object_groups.h"
#include "formkit/hint_list_box.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"
#include "utils/message_box.h"
#include "viewkit/bundles.h"

namespace {

namespace mb = MessageBoxes;

constexpr const char* kConfirmCaption = "Потвърждение";
constexpr const char* kDeleteQuestion = "Сигурен ли си, че искаш да изтриеш групата?";
constexpr const char* kDefaultQuestion =
    "Сигурен ли сте, че искате да направите текущото групиране подразбиращо се за нови обекти?";

struct TTab {
  const char* caption;
  short kind, groupCode;
};
// The position in this table is the tab's index: the constructor adds the tabs in this order and
// tcPrimitivesChange looks the current index up here. Reordering the rows moves the tabs along
// with their kinds.
constexpr TTab kTabs[] = {
    {"Вериги", prim_kind::Chain, uo_groups::kChainGroups},
    {"Контури", prim_kind::Polygon, uo_groups::kPolygonGroups},
    {"Усл. знаци", prim_kind::Symbol, uo_groups::kSymbolGroups},
    {"Надписи", prim_kind::Text, uo_groups::kTextGroups},
    {"Геод. точки", prim_kind::GeoPoint, uo_groups::kGeoPointGroups},
};

bool Confirmed(const char* question) {
  return mb::Show(question, kConfirmCaption, mb::MB_YESNO | mb::MB_ICONQUESTION) != mb::IDNO;
}

// Drags between the dialog's lists by the mouse: the row chosen in a list when the button goes
// down is carried to the list under the point where it comes up, once the mouse moved far enough.
class TListDrag : public QObject {
public:
  // The filter sits on the viewports because an item view receives its mouse events there, not on
  // the list itself. The dialog is the Qt parent and deletes this object.
  TListDrag(TDlgGroups* dialog, std::vector<QListWidget*> lists)
      : QObject(dialog), dialog_(dialog), lists_(std::move(lists)) {
    for (QListWidget* list : lists_) list->viewport()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The kind of event first: a list being destroyed still sends others, and asking it for its
    // viewport would take it for the list it no longer is.
    const QEvent::Type type = event->type();
    const bool pressed = type == QEvent::MouseButtonPress;
    if (!pressed && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return false;
    QListWidget* list = ListOf(watched);
    // Returning true keeps the move from the list. Otherwise its current row would follow the
    // mouse, and the drop handlers, which take the current row as the dragged one, would carry the
    // wrong row.
    if (!list) return false;
    // While a row is carried the list keeps its choice: the row under the mouse is no choice.
    if (type == QEvent::MouseMove) return source_ == list;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (pressed) {
      // The right button opens the context menus, so it starts no drag. The press itself still
      // reaches the list, which makes the pressed row current.
      source_ = mouse->button() == Qt::RightButton ? nullptr : list;
      start_ = mouse->globalPosition().toPoint();
    } else if (source_ == list) {
      source_ = nullptr;
      const QPoint end = mouse->globalPosition().toPoint();
      // The distance is |dx| + |dy|. With a start distance of 10, a move of (6, 3) counts as a
      // click and (6, 4) as a drag.
      if ((end - start_).manhattanLength() < QApplication::startDragDistance()) return false;
      for (QListWidget* target : lists_) {
        // Qt sends the release to the widget that got the press, even when the mouse is over
        // another list. The target is therefore found by mapping the screen point into each
        // viewport.
        const QPoint at = target->viewport()->mapFromGlobal(end);
        if (target->viewport()->rect().contains(at) && dialog_->DragOver(list, target))
          dialog_->DragDrop(list, target, at);
      }
    }
    return false;
  }

private:
  QListWidget* ListOf(QObject* viewport) const {
    for (QListWidget* list : lists_)
      if (list->viewport() == viewport) return list;
    return nullptr;
  }

  TDlgGroups* dialog_;
  std::vector<QListWidget*> lists_;
  // Null while no row is being carried; set by a press and cleared by the release.
  QListWidget* source_ = nullptr;
  QPoint start_;
};

// Gives the objects in the order of the rows. FillGroupUOOrder depends on that order; addUOtoGroup
// only searches the result.
std::vector<int> Objects(const QListWidget* list) {
  std::vector<int> objects;
  for (int i = 0; i < list->count(); ++i) objects.push_back(list->item(i)->data(Qt::UserRole).toInt());
  return objects;
}

// The number under Qt::UserRole is a group number in lbGroups and a class's user index in the
// other lists. Handlers work from it and never parse the text.
void AddItem(QListWidget* list, const QString& text, int object) {
  auto* item = new QListWidgetItem(text, list);
  item->setData(Qt::UserRole, object);
}

}  // namespace

TDlgGroups::TDlgGroups(QWidget* owner, TLayer* layer) : QDialog(owner) {
  setupUi(this);
  // The tabs are added before the signal is connected, because adding the first one makes it
  // current and emits currentChanged. The lists are first loaded in showEvent, when the layer is
  // set.
  for (const TTab& tab : kTabs) tcPrimitives->addTab(tab.caption);
  connect(tcPrimitives, &QTabBar::currentChanged, this, [this] { tcPrimitivesChange(); });

  connect(lbGroups, &QListWidget::itemClicked, this, [this] { lbGroupsClick(); });
  edGroup->setMaxLength(kGroupNameLength);
  connect(bnAddGroup, &QPushButton::clicked, this, [this] { bnAddGroupClick(); });
  connect(bnDelGroup, &QPushButton::clicked, this, [this] { bnDelGroupClick(); });
  miDel = Named(new QMenu(this), "miDel");
  miDelUO = miDel->addAction("Премахване");
  miDelUO->setObjectName("miDelUO");
  connect(miDelUO, &QAction::triggered, this, [this] { miDelUOClick(); });
  connect(miDel, &QMenu::aboutToShow, this, [this] { miDelPopup(); });
  connect(lbGroupUO, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { miDel->popup(lbGroupUO->viewport()->mapToGlobal(at)); });
  connect(lbGroupUO, &QListWidget::itemClicked, this, [this] { lbUOClick(lbGroupUO); });

  connect(lbUO, &QListWidget::itemClicked, this, [this] { lbUOClick(lbUO); });
  miAdd = Named(new QMenu(this), "miAdd");
  miAddToGroup = miAdd->addAction("Добави към активната група");
  miAddToGroup->setObjectName("miAddToGroup");
  miAdd->addSeparator();
  miShowCodes = miAdd->addAction("Кодове...");
  miShowCodes->setObjectName("miShowCodes");
  connect(miAddToGroup, &QAction::triggered, this, [this] { addUOtoGroup(); });
  connect(miShowCodes, &QAction::triggered, this, [this] { miShowCodesClick(); });
  connect(miAdd, &QMenu::aboutToShow, this, [this] { miAddPopup(); });
  connect(lbUO, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { miAdd->popup(lbUO->viewport()->mapToGlobal(at)); });
  connect(cbNoGroup, &QCheckBox::clicked, this, [this] { cbNoGroupClick(); });
  connect(bnAddToGroup, &QPushButton::clicked, this, [this] { bnAddToGroupClick(); });

  pnView->OnPaint = [this](QPainter& painter) {
    // A user index of 0 means that no class has been chosen yet, and the view then stays blank, as
    // it does without a layer or its bundles.
    if (Layer && MapBundles && UserIndex != 0)
      Sampler.Draw(painter, pnView->rect(), *MapBundles, *Layer, Kind, UserIndex, UserName);
  };
  connect(bnSetDefault, &QPushButton::clicked, this, [this] { bnSetDefaultClick(); });
  connect(bnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  new TListDrag(this, {lbGroups, lbGroupUO, lbUO});
  edGroup->setFocus();
  setLayer(layer);
}

// A null layer is ignored and the earlier one stays. The lists are not reloaded here; that happens
// at the next show or change of tab. A layer without a map leaves MapBundles null, which turns the
// preview off.
void TDlgGroups::setLayer(TLayer* layer) {
  if (!layer) return;
  Layer = layer;
  MapBundles = layer->Map ? layer->Map->Bundles : nullptr;
}

void TDlgGroups::showEvent(QShowEvent* event) {
  if (MapBundles) Sampler.TakeBundles(*MapBundles);
  tcPrimitivesChange();
  QDialog::showEvent(event);
}

// Every way of ending the dialog passes here: the OK button, Esc through QDialog::reject, and the
// default button with its own result. That makes it the one place to close the tables the editing
// opened.
void TDlgGroups::done(int result) {
  if (Layer) Layer->ClosePrimTables();
  QDialog::done(result);
}

// The order matters: Kind and GroupCode steer all the loaders, and loadGroupUOs needs the group
// that loadPrimGroups has just made current. The last call shows the first class in the preview. A
// tab index of -1, which QTabBar gives for no tab, is read as the first tab.
void TDlgGroups::tcPrimitivesChange() {
  const TTab& tab = kTabs[std::max(tcPrimitives->currentIndex(), 0)];
  Kind = tab.kind;
  GroupCode = tab.groupCode;
  loadPrimUOs();
  loadPrimGroups();
  loadGroupUOs();
  lbUOClick(lbUO);
}

// --- lists ----------------------------------------------------------------------------------

void TDlgGroups::loadPrimUOs() {
  lbUO->clear();
  if (!Layer) return;
  TUserObjects uo(Layer);
  for (bool row = uo.FindFirst(Kind); row && uo.Get_PrimitiveType() == Kind; row = uo.Next()) {
    // Group 0 means that the class belongs to no group, so the check box hides every class that
    // has one.
    if (cbNoGroup->isChecked() && uo.Get_Group() != 0) continue;
    lbUO->AddRow(QString("%1 (%2)").arg(QString::fromStdString(uo.Get_Name())).arg(uo.Get_UserIndex()),
                 uo.Get_UserIndex());
  }
  // Sorting goes by the row's text, and the first row is chosen only afterwards so that it is the
  // first in sorted order.
  lbUO->sortItems();
  if (lbUO->count() > 0) lbUO->setCurrentRow(0);
}

void TDlgGroups::loadPrimGroups() {
  lbGroups->clear();
  if (!Layer) return;
  for (const uo_groups::TGroup& group : uo_groups::ReadGroups(*Layer, GroupCode))
    AddItem(lbGroups, QString::fromStdString(group.Name), group.Number);
  // Setting the current row in code does not emit itemClicked, so lbGroupsClick does not run.
  // Whoever changes the chosen group this way must call loadGroupUOs, or deal with lbGroupUO
  // itself.
  if (lbGroups->count() > 0) lbGroups->setCurrentRow(0);
}

void TDlgGroups::loadGroupUOs() {
  lbGroupUO->clear();
  if (lbGroups->count() == 0 || !Layer) return;
  if (lbGroups->currentRow() < 0) lbGroups->setCurrentRow(0);
  for (const uo_groups::TGroupClass& c : uo_groups::ReadGroupClasses(*Layer, Kind, ChosenGroup()))
    AddItem(lbGroupUO, QString::fromStdString(c.Name), c.UserIndex);
  if (lbGroupUO->count() > 0) lbGroupUO->setCurrentRow(0);
}

// Returns 0 when no group is chosen, the same number that stands for "no group" in a class's
// record.
int TDlgGroups::ChosenGroup() const {
  const QListWidgetItem* item = lbGroups->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TDlgGroups::cbNoGroupClick() { loadPrimUOs(); }
void TDlgGroups::lbGroupsClick() { loadGroupUOs(); }

// Both class lists feed the one preview, and the last clicked one wins. With no current row the
// preview keeps its class.
void TDlgGroups::lbUOClick(QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  if (!item) return;
  UserIndex = item->data(Qt::UserRole).toInt();
  UserName = item->text();
  drawCurUO();
}

void TDlgGroups::drawCurUO() { pnView->update(); }

// --- groups ---------------------------------------------------------------------------------

void TDlgGroups::bnAddGroupClick() {
  const std::string name = edGroup->text().trimmed().toStdString();
  if (!Layer || name.empty()) return;
  std::vector<std::string> names;
  for (int i = 0; i < lbGroups->count(); ++i) names.push_back(lbGroups->item(i)->text().toStdString());
  // The check runs against the rows on screen, which are the groups of the current tab only. A
  // name already taken is dropped without a message.
  if (uo_group_edit::NameTaken(names, name)) return;
  edit_frame::Guarded(
      [&] {
        // The row is added only once the table has given the group its number, so an exception
        // there leaves the list unchanged. The new group has no classes yet, which is why its list
        // is just cleared and not read.
        const int number = uo_group_edit::AddGroup(*Layer, GroupCode, name);
        AddItem(lbGroups, QString::fromStdString(name), number);
        lbGroups->setCurrentRow(lbGroups->count() - 1);
        lbGroupUO->clear();
        return 0;
      },
      edit_frame::kFailedResult);
}

void TDlgGroups::bnDelGroupClick() {
  const int row = lbGroups->currentRow();
  if (row < 0 || !Layer) return;
  if (!Confirmed(kDeleteQuestion)) return;
  // Must be read before the row is taken out, because ChosenGroup asks for the current row and
  // takeItem changes it. takeItem also hands the item over to the caller, hence the delete.
  const int number = ChosenGroup();
  delete lbGroups->takeItem(row);
  edit_frame::Guarded(
      [&] {
        uo_group_edit::DeleteGroup(*Layer, Kind, GroupCode, number);
        return 0;
      },
      edit_frame::kFailedResult);
  if (lbGroups->count() == 0) {
    lbGroupUO->clear();
    return;
  }
  lbGroups->setCurrentRow(0);
  loadGroupUOs();
}

void TDlgGroups::lbGroupsDragDrop(QPoint at) {
  const QListWidgetItem* target = lbGroups->itemAt(at);
  const QListWidgetItem* dragged = lbGroups->currentItem();
  // A drop on empty space or on the dragged group itself changes nothing. The layer needs no check
  // of its own: without one loadPrimGroups leaves the list empty, so no target is found.
  if (!target || !dragged || target == dragged) return;
  const int s = dragged->data(Qt::UserRole).toInt(), t = target->data(Qt::UserRole).toInt();
  edit_frame::Guarded(
      [&] {
        uo_group_edit::MoveGroup(*Layer, Kind, GroupCode, s, t);
        return 0;
      },
      edit_frame::kFailedResult);
  // The rows are read again from the table instead of being moved here, which also makes the first
  // group current; its classes must then be loaded to match.
  loadPrimGroups();
  loadGroupUOs();
}

// --- classes in a group ---------------------------------------------------------------------

void TDlgGroups::bnAddToGroupClick() {
  if (!Layer || !lbUO->currentItem() || !lbGroups->currentItem()) return;
  addUOtoGroup();
}

void TDlgGroups::addUOtoGroup() {
  const QListWidgetItem* chosen = lbUO->currentItem();
  // The menu, the button and a drop all lead here, so the conditions are tested here whatever the
  // caller has checked.
  if (!chosen || !lbGroups->currentItem() || !Layer) return;
  const int userIndex = chosen->data(Qt::UserRole).toInt();
  const std::vector<int> shown = Objects(lbGroupUO);
  // A class already listed in the chosen group is not added twice.
  if (std::find(shown.begin(), shown.end(), userIndex) != shown.end()) return;
  edit_frame::Guarded(
      [&] {
        uo_group_edit::SetClassGroup(*Layer, Kind, userIndex, ChosenGroup());
        AddItem(lbGroupUO, chosen->text(), userIndex);
        lbGroupUO->setCurrentRow(lbGroupUO->count() - 1);
        return 0;
      },
      edit_frame::kFailedResult);
}

void TDlgGroups::miDelUOClick() { delUOfromGroup(); }

void TDlgGroups::delUOfromGroup() {
  const int row = lbGroupUO->currentRow();
  if (row < 0 || !Layer) return;
  const int userIndex = lbGroupUO->item(row)->data(Qt::UserRole).toInt();
  delete lbGroupUO->takeItem(row);
  edit_frame::Guarded(
      [&] {
        // Taking a class out of its group means giving it group 0; the class itself stays in the
        // table.
        uo_group_edit::SetClassGroup(*Layer, Kind, userIndex, 0);
        return 0;
      },
      edit_frame::kFailedResult);
  if (lbGroupUO->count() > 0) lbGroupUO->setCurrentRow(0);
}

void TDlgGroups::lbGroupUODragDrop(QListWidget* source, QPoint at) {
  // A drop from another list adds the class at the end; the point of the drop plays no part.
  if (source != lbGroupUO) return addUOtoGroup();
  const QListWidgetItem* target = lbGroupUO->itemAt(at);
  // The dragged row takes the index the target had before the move. With A, B, C, dropping A on C
  // gives from 0 and to 2: taking A leaves B, C, and inserting at 2 gives B, C, A. Dropping C on A
  // gives C, A, B. A drop below the last row counts as index 0.
  const int to = target ? lbGroupUO->row(target) : 0;
  const int from = lbGroupUO->currentRow();
  if (from < 0) return;
  QListWidgetItem* dragged = lbGroupUO->takeItem(from);
  lbGroupUO->insertItem(to, dragged);
  // takeItem moved the current row to a neighbour, so the dragged one is chosen again.
  lbGroupUO->setCurrentItem(dragged);
  FillGroupUOOrder();
}

void TDlgGroups::FillGroupUOOrder() {
  edit_frame::Guarded(
      [&] {
        uo_group_edit::WriteGroupOrder(*Layer, Kind, ChosenGroup(), Objects(lbGroupUO));
        return 0;
      },
      edit_frame::kFailedResult);
}

// Groups can be dropped only on groups, to reorder them. The group's class list needs a chosen
// class and a chosen group, and lbUO accepts no drop at all.
bool TDlgGroups::DragOver(QListWidget* source, QListWidget* target) const {
  if (target == lbGroups) return source == lbGroups;
  if (target == lbGroupUO) return Layer && lbUO->currentItem() && lbGroups->currentItem();
  return false;
}

void TDlgGroups::DragDrop(QListWidget* source, QListWidget* target, QPoint at) {
  if (target == lbGroups) lbGroupsDragDrop(at);
  if (target == lbGroupUO) lbGroupUODragDrop(source, at);
}

// --- menus, codes and the end ---------------------------------------------------------------

void TDlgGroups::miAddPopup() { miAddToGroup->setEnabled(lbUO->currentItem() && lbGroups->currentItem()); }
void TDlgGroups::miDelPopup() { miDelUO->setEnabled(lbGroupUO->currentItem() != nullptr); }

void TDlgGroups::miShowCodesClick() {
  const QListWidgetItem* chosen = lbUO->currentItem();
  if (!chosen || !Layer) return;
  const int userIndex = chosen->data(Qt::UserRole).toInt();
  TUserObjects uo(Layer);
  // The rows hold only the user index, so the view index is looked up in the table; 0 is shown
  // when the class is not found.
  const int viewIndex = uo.FindRecord(Kind, userIndex) ? uo.Get_ViewIndex() : 0;
  mb::Show(QString::asprintf("UserIndex = %u\r\nViewIndex = %u", userIndex, viewIndex).toStdString(),
           QApplication::applicationDisplayName().toStdString(), mb::MB_OK);
}

void TDlgGroups::bnSetDefaultClick() {
  // Nothing is written here: the result kMadeDefault tells the caller that the user confirmed.
  if (Confirmed(kDefaultQuestion)) done(kMadeDefault);
}
