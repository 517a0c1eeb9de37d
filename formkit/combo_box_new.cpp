// The filtering combo box. All boxes share two drop-down windows (a list and a check list), made on
// first use and freed with the application; the box that dropped down last is the current one, and
// the shared lists' handlers act on it.
#include "formkit/combo_box_new.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "formkit/hint_check_list_box.h"
#include "formkit/hint_list_box.h"
#include "formkit/table_case.h"
#include "platform/db/db_error.h"

namespace {

// Runs an edit box whose items live in two parallel lists, the texts and their TInfo records, with
// itemIndex_ pointing into both. DropDown makes the box the current one, loads the shared list
// from it and shows the window. Keys and clicks there come back through ListHandler and the list's
// signals, and CloseUp hides the window and, when accepting, turns the chosen row back into an
// item index. A choice in the list, an arrow key or leaving the box goes through SetItemIndex,
// which calls OnChange for an index in range. The checked indexes are kept in checked_, apart from
// the selection.
const char* const kCheckMenu[] = {"Маркирай всички", "Отмаркирай всички", "Обърни маркери", "Покажи само маркирани",
                                  "Покажи само немаркирани"};

// Not owned. It stays set after the list closes, so handlers that need an open list must look at
// dropped_ too; the box's destructor resets it.
TComboBoxNew* current = nullptr;

// A borderless drop-down window holding one sorted list; losing the activation closes the current
// box without accepting.
class THookedForm : public QFrame {
public:
  explicit THookedForm(THintListBox* list)
      : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), list(list) {
    setObjectName("THookedForm");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    resize(122, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list->setParent(this);
    // Sorting makes a row's number differ from its item's index, so the index has to be read from
    // the row's object, as CloseUp does.
    list->setSortingEnabled(true);
    layout->addWidget(list);
  }
  THintListBox* list;

protected:
  void changeEvent(QEvent* event) override {
    QFrame::changeEvent(event);
    // CloseUp hides the window first; the isVisible test keeps the loss of activation caused by
    // that hiding from closing the box a second time.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && current)
      current->CloseUp(false);
  }
};

struct SharedDropDowns {
  THookedForm* plain = nullptr;
  THookedForm* checks = nullptr;
  bool toggled = false;  // the click that toggled a check box does not close the list
};

SharedDropDowns& shared() {
  // The initializer must not call shared() itself, since entering a static's initialization again
  // is undefined. The handlers made here may call it because they run later.
  static SharedDropDowns s = [] {
    SharedDropDowns d;
    d.plain = new THookedForm(new THintListBox);
    auto* checkList = new THintCheckListBox;
    d.checks = new THookedForm(checkList);
    for (THookedForm* form : {d.plain, d.checks}) {
      form->list->OnCloseDropDown = [] {
        if (current) current->CloseUp(false);
      };
    }
    // Qt changes the item's check state before it reports the click, so the flag set here is
    // already up when itemClicked tests and resets it. A click on the text toggles nothing and
    // accepts the list.
    QObject::connect(checkList, &QListWidget::itemChanged, checkList, [] { shared().toggled = true; });
    QObject::connect(checkList, &QListWidget::itemClicked, checkList, [] {
      if (std::exchange(shared().toggled, false)) return;
      if (current) current->CloseUp(true);
    });
    checkList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(checkList, &QWidget::customContextMenuRequested, checkList, [checkList](const QPoint& at) {
      QMenu menu;
      // The data is the command number of CheckMenuCommand, one more than the position in
      // kCheckMenu: "Обърни маркери" at position 2 is command 3. The texts and the switch there
      // must keep the same order.
      for (int i = 0; i < 5; ++i) menu.addAction(kCheckMenu[i])->setData(i + 1);
      if (QAction* chosen = menu.exec(checkList->mapToGlobal(at)))
        TComboBoxNew::CheckMenuCommand(chosen->data().toInt());
    });
    // Widgets have to go while the application object still exists, which destructors of static
    // objects would not ensure; Qt runs post routines as the application is destroyed.
    qAddPostRoutine([] {
      delete shared().plain;
      delete shared().checks;
    });
    return d;
  }();
  return s;
}

// Keys and the mouse on the shared lists go to the current box: Enter accepts, a release on the
// plain list accepts, other characters are typed into the box as well.
class ListHandler : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!current) return false;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        current->CloseUp(true);
        return true;
      }
      if (!key->text().isEmpty() && key->text().front().unicode() >= 32) {
        // The box gets its own copy at once, and the final false lets the list have the original
        // key too, so one key press serves both.
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QApplication::sendEvent(current, &copy);
      }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == shared().plain->list->viewport()) {
      current->CloseUp(true);
    }
    return false;
  }
};

// Made at the first DropDown and installed once. The check list's viewport is left out: its clicks
// are judged by itemClicked, and accepting on release would close the list on a toggle.
ListHandler& listHandler() {
  static ListHandler* handler = [] {
    auto* h = new ListHandler;
    shared().plain->list->installEventFilter(h);
    shared().plain->list->viewport()->installEventFilter(h);
    shared().checks->list->installEventFilter(h);
    return h;
  }();
  return *handler;
}

}  // namespace

TComboBoxNew::TComboBoxNew(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this)) {
  setObjectName("TComboBoxNew");
  button_->setArrowType(Qt::DownArrow);
  // Without a focus policy the button cannot take the focus from the box, which would run
  // focusOutEvent and settle the text before the list drops.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setCursor(Qt::ArrowCursor);
  connect(button_, &QToolButton::pressed, this, [this] { DropDown(); });
  // Reserves the button's width at the right, so that text does not run under it; resizeEvent uses
  // the same metric.
  setTextMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
}

TComboBoxNew::~TComboBoxNew() {
  // The shared window outlives the box: it is hidden if this box has it open, and the pointer is
  // cleared so that the shared handlers find null.
  if (current == this) {
    if (dropped_) GetGlobalFormHandle()->hide();
    current = nullptr;
  }
}

TComboBoxNew* TComboBoxNew::Current() { return current; }

void TComboBoxNew::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  button_->setGeometry(width() - 2 - w, 2, w, height() - 4);
}

// The one place that adds single items, to keep both lists the same length. The index is clamped:
// 10 in a box of three items appends at 3. In the simple mode prefix and term are dropped, and a
// box is in that mode until a fill in the extended one.
void TComboBoxNew::insertItem(int index, int ID, const QString& text, const QString& pref, int term) {
  index = std::clamp(index, 0, static_cast<int>(items_.size()));
  items_.insert(index, text);
  infos_.insert(infos_.begin() + index, simpleIds_ ? TInfo{ID, {}, 0} : TInfo{ID, pref, term});
}

void TComboBoxNew::Add_ID(int ID, const QString& text, const QString& pref, int term) {
  insertItem(static_cast<int>(items_.size()), ID, text, pref, term);
}

void TComboBoxNew::Insert_ID(int ID, const QString& text, const QString& pref, int term, int index) {
  insertItem(index, ID, text, pref, term);
}

int TComboBoxNew::Get_ID() const { return itemIndex_ < 0 ? -1 : infos_[itemIndex_].ID; }
QString TComboBoxNew::Get_pref() const { return itemIndex_ < 0 || simpleIds_ ? QString() : infos_[itemIndex_].Pref; }
int TComboBoxNew::Get_term() const { return itemIndex_ < 0 || simpleIds_ ? 0 : infos_[itemIndex_].Term; }

int TComboBoxNew::Get_IndexID(int index) const {
  if (itemIndex_ < 0 || index < 0 || index >= static_cast<int>(infos_.size())) return -1;
  return infos_[index].ID;
}

// -1 is reserved for "no item": it clears the box without OnChange and returns false. An unknown
// ID also returns false but leaves the selection as it was. Of items with the same ID the first is
// taken.
bool TComboBoxNew::Set_ID(int ID) {
  if (ID == -1) {
    setText({});
    itemIndex_ = -1;
    return false;
  }
  for (int i = 0; i < static_cast<int>(infos_.size()); ++i) {
    if (infos_[i].ID == ID) {
      SetItemIndex(i);
      return true;
    }
  }
  return false;
}

template <class Read>
bool TComboBoxNew::fill(db::DataSet& data, bool extended, Read read) {
  IClear();
  // Must be set before reading starts, because insertItem decides by it whether to keep prefix and
  // term.
  simpleIds_ = !extended;
  try {
    data.open();
    for (bool on = data.first(); on; on = data.next()) read();
    return true;
  } catch (const db::DbError&) {
    IClear();  // a table that cannot be read leaves the box empty
    return false;
  }
}

bool TComboBoxNew::Init(db::DataSet& data, int idField, int textField) {
  return fill(data, false, [&] {
    Add_ID(static_cast<int>(data.field(idField).asInt()), QString::fromStdString(data.field(textField).asString()));
  });
}

bool TComboBoxNew::Init(db::DataSet& data, const QString& textFieldName, const QString& idFieldName) {
  return fill(data, false, [&] {
    Add_ID(static_cast<int>(data.fieldByName(idFieldName.toStdString()).asInt()),
           QString::fromStdString(data.fieldByName(textFieldName.toStdString()).asString()));
  });
}

bool TComboBoxNew::Init(db::DataSet& data, int idField, int textField, int prefField) {
  // -1 as the term field means there is none, and the terms become 0.
  return Init(data, idField, textField, prefField, -1);
}

bool TComboBoxNew::Init(db::DataSet& data, int idField, int textField, int prefField, int termField) {
  return fill(data, true, [&] {
    Add_ID(static_cast<int>(data.field(idField).asInt()), QString::fromStdString(data.field(textField).asString()),
           QString::fromStdString(data.field(prefField).asString()),
           termField < 0 ? 0 : static_cast<int>(data.field(termField).asInt()));
  });
}

void TComboBoxNew::IClear() {
  items_.clear();
  infos_.clear();
  itemIndex_ = -1;
  setText({});
}

void TComboBoxNew::Clear() {
  IClear();
  clear();
}

void TComboBoxNew::SetItems(const QStringList& items) {
  items_ = items;
  // Plain texts bring no IDs, so each item gets a default record with ID 0; this keeps the lists
  // equally long.
  infos_.assign(items.size(), TInfo{});
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
}

// Index and text are set before OnChange, so the callback reads the new item; it is called even
// when the index is the one already selected. An index out of range means no selection, without
// OnChange: the text is cleared, or kept when AllowNewValues is on.
void TComboBoxNew::SetItemIndex(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) {
    itemIndex_ = index;
    setText(items_[index]);
    setToolTip(items_[index]);
    if (OnChange) OnChange();
    setCursorPosition(0);
    return;
  }
  itemIndex_ = -1;
  if (AllowNewValues) {
    setToolTip(text());
  } else {
    setText({});
  }
}

int TComboBoxNew::findText(const QString& text) const {
  const QString upper = tableUpper(text);
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (tableUpper(items_[i]) == upper) return i;
  return -1;
}

void TComboBoxNew::SetCheckedItem(int index, bool checked) {
  // Removing first keeps an index in the list at most once, however often it is checked.
  checked_.removeAll(index);
  if (checked) checked_.append(index);
}

// The check box mode picks the window, so it must not change while the list is down: CloseUp would
// then hide the other window and read the other list.
QWidget* TComboBoxNew::GetGlobalFormHandle() const {
  return withCheckBoxes_ ? static_cast<QWidget*>(shared().checks) : shared().plain;
}

THintListBox* TComboBoxNew::DropDownList() const {
  return withCheckBoxes_ ? shared().checks->list : shared().plain->list;
}

void TComboBoxNew::DropDown() {
  listHandler();
  setFocus();
  // The windows are shared, so another box still open has to let go before this one becomes
  // current and refills the list.
  if (current && current != this && current->dropped_) current->CloseUp(false);
  current = this;
  // Called before the items are copied, so the callback can still fill or change them for this
  // drop.
  if (OnDropdown) OnDropdown();
  THintListBox* list = DropDownList();
  list->SetItems(items_);
  if (withCheckBoxes_) {
    QList<QVariant> objects;
    for (int index : checked_) objects.append(index);
    static_cast<THintCheckListBox*>(list)->SetCheckedItems(objects);
  }
  list->setCurrentRow(-1);
  const QString upper = tableUpper(text());
  // Preselects the row equal to the box's text, ignoring case; with equal texts the last one wins.
  for (int row = 0; row < list->count(); ++row)
    if (list->RowUpperText(row) == upper) list->setCurrentRow(row);
  list->SetFilterType(filterType_);

  QWidget* window = GetGlobalFormHandle();
  const QRect screen = this->screen()->geometry();
  const QPoint corner = mapToGlobal(QPoint(0, height()));
  const int w = DropDownWidth != 0 ? DropDownWidth : width();
  // With rows 18 high and 8 of them, h is 18 * 8 + 4 = 148. On a single screen 1080 high, a 24
  // high box with its lower edge at 1000 has no room below, so top becomes 1000 - 172 = 828 and
  // the list ends at 976, the box's upper edge.
  const int h = list->sizeHintForRow(0) * DropDownCount + 4;
  int left = corner.x(), top = corner.y();
  if (left + w > screen.width()) left = screen.width() - w - 5;
  if (top + h > screen.height()) top -= h + height();
  window->setGeometry(left, top, w, h);
  window->show();
  window->raise();
  window->activateWindow();
  list->setFocus();
  dropped_ = true;
}

void TComboBoxNew::CloseUp(bool accept) {
  GetGlobalFormHandle()->hide();
  dropped_ = false;
  if (accept) {
    THintListBox* list = DropDownList();
    const int row = list->currentRow();
    // The row's object holds the item index. With items "b", "a" the sorted list shows "a" in row
    // 0, but its object is 1. OnChange runs inside this call, before checked_ is renewed below;
    // OnClose sees both.
    SetItemIndex(row < 0 ? -1 : list->RowObject(row).toInt());
    if (withCheckBoxes_) {
      QList<QVariant> objects;
      static_cast<THintCheckListBox*>(list)->GetCheckedItems(objects);
      checked_.clear();
      for (const QVariant& o : objects) checked_.append(o.toInt());
    }
  }
  if (OnClose) OnClose();
  if (window()) window()->activateWindow();
  setFocus();
}

// The menu works on checked_ itself, then copies it to the list, so its changes stay even if the
// list is closed without accepting. Inverting four items of which only 1 is checked leaves 0, 2
// and 3.
void TComboBoxNew::CheckMenuCommand(int command) {
  if (!current || !current->withCheckBoxes_) return;
  const int count = static_cast<int>(current->items_.size());
  switch (command) {
    case 1:
      for (int i = 0; i < count; ++i) current->SetCheckedItem(i, true);
      break;
    case 2: current->checked_.clear(); break;
    case 3:
      for (int i = 0; i < count; ++i) current->SetCheckedItem(i, !current->GetCheckItem(i));
      break;
    case 4: current->ShowOnlyChecked(); break;
    case 5: current->ShowOnlyUnchecked(); break;
    default: return;
  }
  QList<QVariant> objects;
  for (int index : current->checked_) objects.append(index);
  static_cast<THintCheckListBox*>(shared().checks->list)->SetCheckedItems(objects);
}

void TComboBoxNew::ShowOnlyChecked() {
  // The engine belongs to the shared list, which holds this box's items only while the box is
  // dropped.
  if (!withCheckBoxes_ || !dropped_) return;
  QList<QVariant> ids;
  for (int index : checked_) ids.append(index);
  DropDownList()->Engine().DoFilterByListOfIDS(ids);
}

void TComboBoxNew::ShowOnlyUnchecked() {
  if (!withCheckBoxes_ || !dropped_) return;
  QList<QVariant> ids;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (!checked_.contains(i)) ids.append(i);
  DropDownList()->Engine().DoFilterByListOfIDS(ids);
}

void TComboBoxNew::keyPressEvent(QKeyEvent* event) {
  if (!dropped_) {
    if (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) return DropDown();
    if (event->key() == Qt::Key_Down) {
      // From no selection (-1) Down takes item 0; on the last item nothing changes, and the key is
      // used up all the same.
      if (itemIndex_ < static_cast<int>(items_.size()) - 1) SetItemIndex(itemIndex_ + 1);
      return;
    }
    if (event->key() == Qt::Key_Up) {
      if (itemIndex_ > 0) SetItemIndex(itemIndex_ - 1);
      return;
    }
  }
  const QString typed = event->text();
  const bool character = !typed.isEmpty() && typed.front().unicode() >= 32 && typed.front().unicode() != 127;
  if (!character) return QLineEdit::keyPressEvent(event);
  if (!dropped_) {
    // The filter is what the text would become: "Sofia" with "fia" selected and "n" typed gives
    // "Son". It is set after DropDown, which reloads the list. Once the list is down it receives
    // the keys itself, so this branch is for the first character only.
    QString filter = text();
    if (hasSelectedText()) filter.remove(selectionStart(), selectedText().size());
    DropDown();
    DropDownList()->SetFilter(filter + typed);
  }
  if (filterType_ == ftFirstLetter) return;  // the box itself takes no typed text
  QLineEdit::keyPressEvent(event);
}

// Leaving for another control of the window (not for the drop-down) keeps only a text of an item.
void TComboBoxNew::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || dropped_) return;
  // A text equal to an item selects it and calls OnChange even if nothing was altered. Another
  // text gives -1, which clears the box unless AllowNewValues is on.
  SetItemIndex(findText(text()));
  deselect();
  setCursorPosition(0);
}
