// The editor of the current display filter: the owner-drawn lists of layers, kinds and user-object
// classes with their hit zones and drags, the drawing options and the viewing dates.
#include "edkit/dialogs/filters_edit_dlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "edkit/dialogs/filter_rules.h"
#include "edkit/edit_frame.h"
#include "edkit/form_parts.h"
#include "edkit/named_widget.h"
#include "formkit/date_utils.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "tools/paint_style.h"
#include "utils/memory_stream.h"

namespace {

using filter_rules::kIconWidth;
using filter_rules::kRowHeight;
using filter_rules::THit;

// A widget's number is kept in this property: the state 0 to 3 of a label button, or the offset of
// a class box within its run of bytes.
constexpr const char* kTagProperty = "tag";
// Option bytes of the drawing-options tab.
constexpr int kSheets = 0, kCrosses = 1, kLineDists = 2, kPnts = 3, kPntsInfos = 4, kArea = 5, kShortPGNums = 6;
// Each of these starts a pair, the number flag and then the height flag, so btnOsovi uses bytes 7
// and 8 and btnTerenni 9 and 10.
constexpr int kOsovi = 7, kTerenni = 9, kPodrobni = 11, kGS = 13;
// Bytes 16 to 19 are left out because they hold the colour, which goes through Get_Color and
// Set_Color. The two class constants are the starts of runs to which a box's tag is added.
constexpr int kVisPntsDir = 15, kThickRaion = 20, kLNClassFirst = 21, kPGClassFirst = 31;
// The kinds whose row filters follow the layer's date.
constexpr int kDatedKinds[] = {prim_kind::Chain,   prim_kind::GeoPoint, prim_kind::Label, prim_kind::Node,
                               prim_kind::Polygon, prim_kind::Symbol,   prim_kind::Text};
// TDateTime counts days from this date.
const QDate kDayZero(1899, 12, 30);

// The floor drops the time of day: 2.75 becomes day 2, which is 1 January 1900.
QDate ToQDate(TDateTime date) { return kDayZero.addDays(static_cast<qint64>(std::floor(date))); }
// Gives whole days only, so a date that had a time of day does not come back equal after a trip
// through QDate.
TDateTime FromQDate(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

// The four icons, drawn once: a filled eye for drawn, a struck one for hidden, an arrow for can be
// picked and a struck arrow for cannot be picked.
QPixmap Icon(TFiltersEditDlg::TIcon icon) {
  // The picture is as wide as a hit zone of filter_rules, so what the user sees and what RowHit
  // tests stay in line.
  QPixmap picture(kIconWidth, kRowHeight);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  const bool eye = icon == TFiltersEditDlg::kDrawn || icon == TFiltersEditDlg::kHidden;
  if (eye) {
    p.drawEllipse(QRectF(1.5, 4.5, 11, 7));
    // The brush is set only after the outline is drawn, so the pupil alone is filled.
    p.setBrush(icon == TFiltersEditDlg::kDrawn ? Qt::darkBlue : Qt::white);
    p.drawEllipse(QRectF(5, 6, 4, 4));
  } else {
    const QPointF arrow[] = {{3, 2}, {3, 13}, {6, 10}, {8.5, 14}, {10, 13}, {7.5, 9}, {11, 9}};
    p.setBrush(icon == TFiltersEditDlg::kPickable ? Qt::darkGreen : Qt::white);
    p.drawPolygon(arrow, std::size(arrow));
  }
  // The stroke is drawn last so that it lies over the eye or the arrow.
  if (icon == TFiltersEditDlg::kHidden || icon == TFiltersEditDlg::kNotPickable) {
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(QPointF(1, 14), QPointF(13, 2));
  }
  return picture;
}

// Paints the rows of a list through the dialog, 16 pixels high.
class TRowDelegate : public QStyledItemDelegate {
public:
  // The list is the parent and deletes the delegate, which therefore never outlives the pointer it
  // holds.
  TRowDelegate(TFiltersEditDlg* dialog, QListWidget* list) : QStyledItemDelegate(list), dialog_(dialog), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The base class's paint is not called, so DrawRow has to paint the background, the selection
    // and the text itself.
    dialog_->DrawRow(list_, *painter, option.rect, index.row(), option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The height is fixed to that of the icons, whatever the font asks for.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
  }

private:
  TFiltersEditDlg* dialog_;
  QListWidget* list_;
};

// Hands the presses and releases of a list's viewport to the dialog, after the list has selected
// the row under the press.
class TListMouse : public QObject {
public:
  TListMouse(TFiltersEditDlg* dialog, QListWidget* list) : QObject(list), dialog_(dialog), list_(list) {
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // not see them.
    list->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A second quick press arrives as a double-click event and goes on to the list, but its
    // release is still handled here, so a double click on an icon toggles twice.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
      // The row becomes current before the dialog hears of the press, which lets ListRelease tell
      // that a click began on the same row. It also refreshes the dependent lists through
      // currentRowChanged.
      if (const QListWidgetItem* item = list_->itemAt(at)) list_->setCurrentItem(const_cast<QListWidgetItem*>(item));
      dialog_->ListPress(list_, at, mouse->modifiers());
      // The press is swallowed, so the list does not start a selection or a drag of its own. The
      // release below is passed on.
      return true;
    }
    dialog_->ListRelease(list_, at);
    return QObject::eventFilter(watched, event);
  }

private:
  TFiltersEditDlg* dialog_;
  QListWidget* list_;
};

// Each tag sets one flag and leaves the other: kAllHidden turns (1, 1) into (0, 1). An unknown tag
// changes nothing.
void SetFlags(std::uint8_t& visible, std::uint8_t& selectable, int tag) {
  switch (tag) {
    case TFiltersEditDlg::kAllVisible: visible = 1; break;
    case TFiltersEditDlg::kAllHidden: visible = 0; break;
    case TFiltersEditDlg::kAllSelectable: selectable = 1; break;
    case TFiltersEditDlg::kAllNotSelectable: selectable = 0; break;
    default: break;
  }
}

// Negation brings any nonzero byte to 0 and 0 to 1. A click outside both icons gives kNone and
// leaves the flags alone.
void Toggle(std::uint8_t& visible, std::uint8_t& selectable, THit hit) {
  if (hit == THit::kVisible) visible = !visible;
  if (hit == THit::kSelectable) selectable = !selectable;
}

int Tag(const QObject* o) { return o->property(kTagProperty).toInt(); }

// The property is what WriteOptions stores and the caption is what the user sees, so a state
// should be changed only through here to keep them equal.
void SetLabelState(QPushButton* button, int state) {
  button->setProperty(kTagProperty, state);
  button->setText(filter_rules::LabelCaption(state));
}

}  // namespace

TFiltersEditDlg::TFiltersEditDlg(QWidget* owner) : QDialog(owner) {
  setupUi(this);
  // The icon's enum value is its index, so TIcon has to run from 0 without gaps.
  for (int i = 0; i < kIconCount; ++i) icons_[i] = Icon(static_cast<TIcon>(i));
  // The order in these arrays matters: the button at index i carries out the tag i + 1 in the
  // loops below.
  sbLayers = {sbLayers1, sbLayers2, sbLayers3, sbLayers4};
  sbPrimitives = {sbPrimitives1, sbPrimitives2, sbPrimitives3, sbPrimitives4};
  sbUserObjects = {sbUserObjects1, sbUserObjects2};
  cbLNClass = {cbLNClass0, cbLNClass1, cbLNClass2, cbLNClass3, cbLNClass4, cbLNClass5};
  cbPGClass = {cbPGClass1, cbPGClass2, cbPGClass3, cbPGClass4};

  // Users' objects.
  for (QListWidget* list : {lbxLayers, lbxPrimitives, lbxUserObjects}) {
    list->setItemDelegate(new TRowDelegate(this, list));
    new TListMouse(this, list);
  }
  for (int tag = kAllVisible; tag <= kAllNotSelectable; ++tag) {
    connect(sbLayers[tag - 1], &QToolButton::clicked, this, [this, tag] { SetAll(lbxLayers, tag); });
    connect(sbPrimitives[tag - 1], &QToolButton::clicked, this, [this, tag] { SetAll(lbxPrimitives, tag); });
  }
  // A class has no flag for picking, so its list has buttons for the first two tags only.
  for (int tag = kAllVisible; tag <= kAllHidden; ++tag)
    connect(sbUserObjects[tag - 1], &QToolButton::clicked, this, [this, tag] { SetAllUserObjects(tag); });
  // The target may fall outside the list, -1 when the first row is moved up, and MoveKind ignores
  // such a move.
  connect(sbPrimUp, &QToolButton::clicked, this,
          [this] { MoveKind(lbxPrimitives->currentRow(), lbxPrimitives->currentRow() - 1); });
  connect(sbPrimDown, &QToolButton::clicked, this,
          [this] { MoveKind(lbxPrimitives->currentRow(), lbxPrimitives->currentRow() + 1); });
  connect(lbxLayers, &QListWidget::currentRowChanged, this, [this] { ShowLayer(); });
  connect(lbxPrimitives, &QListWidget::currentRowChanged, this, [this] { ShowKind(); });

  // Drawing options.
  connect(pnColor, &QPushButton::clicked, this, [this] { pnColorClick(); });
  for (QPushButton* button : {btnOsovi, btnTerenni, btnPodrobni, btnGS})
    connect(button, &QPushButton::clicked, this,
            [button] { SetLabelState(button, filter_rules::NextLabelState(Tag(button))); });

  // Dates.
  dtpActiveDate->setDisplayFormat(QString::fromLatin1(formkit::kDateDisplayFormat));
  connect(lbLayerList, &QListWidget::currentRowChanged, this, [this] { ShowDate(); });
  connect(dtpActiveDate, &QDateEdit::dateChanged, this, [this] { DateChanged(); });

  // These are the overrides below. Escape and the window's close button also end in reject, so
  // they undo the changes as Cancel does.
  connect(btnOK, &QPushButton::clicked, this, &TFiltersEditDlg::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TFiltersEditDlg::reject);
}

TFiltersEditDlg::~TFiltersEditDlg() {
  // ShowKind has the map load class lists as kinds are visited, and they are dropped together with
  // the editor.
  if (Map) Map->ClearUserObjectsLists();
}

// Prepares the editor for a map: first the state for Cancel is saved, then the lists are filled,
// then the dependent views are shown. Setting the same map again does nothing, so the saved state
// is not overwritten by edits already made.
void TFiltersEditDlg::Set_Map(TMap* map) {
  if (map == Map) return;
  Map = map;
  opened_ = std::make_unique<TMemoryStream>();
  // Clicks and drags in the lists change the map directly, so reject needs this copy, and it must
  // be written before the first edit.
  Map->Filter_Write(*opened_);
  openedDates_.clear();
  // Forgets the rows shown for an earlier map, as an equal row number would otherwise make
  // ShowLayer and ShowKind return early.
  lastLayer_ = lastKind_ = -1;
  // Without the blockers, clearing and selecting would call ShowLayer and ShowDate on half-filled
  // lists. They are called by hand below instead.
  const QSignalBlocker layers(lbxLayers), dates(lbLayerList);
  lbxLayers->clear();
  lbLayerList->clear();
  for (int i = 0; i < Map->Layers->Count(); ++i) {
    const QString name = QString::fromStdString(Map->Layers->Name(i));
    lbxLayers->addItem(name);
    // The date list keeps its rows when the layers are reordered: each names its layer.
    (new QListWidgetItem(name, lbLayerList))->setData(Qt::UserRole, Map->Layers->Item(i)->LID);
    // Only items with a layer are recorded, which lets reject use Layer() on each key without a
    // test. The keys are pointers, so the items must live as long as the editor uses them.
    if (TLayer* layer = Map->Layers->Item(i)->Layer()) openedDates_[Map->Layers->Item(i)] = layer->Get_ActiveDate();
  }
  if (lbxLayers->count() > 0) lbxLayers->setCurrentRow(0);
  ShowLayer();
  ReadOptions();
  if (lbLayerList->count() > 0) lbLayerList->setCurrentRow(0);
  ShowDate();
}

// Has an effect only after Set_Map has filled the list. An unknown name leaves the selection as it
// is, and of equal names the first is taken.
void TFiltersEditDlg::Set_InitLayer(const std::string& name) {
  const QList<QListWidgetItem*> found = lbxLayers->findItems(QString::fromStdString(name), Qt::MatchExactly);
  if (found.isEmpty()) return;
  lbxLayers->setCurrentItem(found.front());
}

// Gives null for a missing map or a row out of range, so callers can pass currentRow() or
// lastLayer_ even when these are -1.
TLayerItem* TFiltersEditDlg::LayerItem(int row) const {
  if (!Map || row < 0 || row >= Map->Layers->Count()) return nullptr;
  return Map->Layers->Item(row);
}

// Fills the kinds of the current layer and passes on to ShowKind for the classes. Force reloads
// even when the row number is unchanged, since after a reorder the same number can stand for
// another layer.
void TFiltersEditDlg::ShowLayer(bool force) {
  const int row = lbxLayers->currentRow();
  TLayerItem* item = LayerItem(row);
  if (!item || !item->Layer()) {
    lbxPrimitives->clear();
    lbxUserObjects->clear();
    lastLayer_ = row;
    lastKind_ = -1;
    return;
  }
  if (row == lastLayer_ && !force) return;
  lastLayer_ = row;
  lastKind_ = -1;
  {
    // Clearing and selecting would each call ShowKind. With the signals blocked it runs once,
    // after the list is complete.
    const QSignalBlocker blocker(lbxPrimitives);
    lbxPrimitives->clear();
    for (int k = 0; k < item->Count(); ++k) lbxPrimitives->addItem(QString::fromStdString(item->Name(k)));
    if (item->Count() > 0) lbxPrimitives->setCurrentRow(0);
  }
  ShowKind();
}

// Works on lastLayer_, not on the layer list's current row, so ShowLayer must have set it first.
void TFiltersEditDlg::ShowKind(bool force) {
  const int row = lbxPrimitives->currentRow();
  TLayerItem* item = LayerItem(lastLayer_);
  if (!item || row < 0 || row >= item->Count()) {
    lbxUserObjects->clear();
    lastKind_ = row;
    return;
  }
  if (row == lastKind_ && !force) return;
  lastKind_ = row;
  // Has to come before Classes is read below. The map is addressed by row numbers, so the rows of
  // both lists must stand in the same order as the map's layers and kinds.
  Map->LoadUserObjectsList(lastLayer_, row);
  lbxUserObjects->clear();
  for (const auto& [text, userIndex] : item->Item(row)->Classes) {
    auto* entry = new QListWidgetItem(QString::fromStdString(text), lbxUserObjects);
    // The user index is kept with the row because it, and not the row number, selects the bit in
    // the kind's mask.
    entry->setData(Qt::UserRole, userIndex);
  }
  if (lbxUserObjects->count() > 0) lbxUserObjects->setCurrentRow(0);
}

void TFiltersEditDlg::DrawRow(QListWidget* list, QPainter& painter, const QRect& rect, int row, bool selected) {
  painter.fillRect(rect, selected ? list->palette().highlight() : list->palette().base());
  // A row of the layer list is itself the layer, while rows of the other two lists belong to the
  // layer shown last.
  TLayerItem* layer = list == lbxLayers ? LayerItem(row) : LayerItem(lastLayer_);
  if (!layer) return;
  std::uint8_t visible = 0, selectable = 0;
  bool second = true;
  if (list == lbxLayers) {
    visible = layer->Visible;
    selectable = layer->Selectable;
  } else if (list == lbxPrimitives) {
    if (row >= layer->Count()) return;
    visible = layer->Item(row)->Visible;
    selectable = layer->Item(row)->Selectable;
  } else {
    if (lastKind_ < 0 || lastKind_ >= layer->Count()) return;
    const int userIndex = list->item(row)->data(Qt::UserRole).toInt();
    // The mask marks hidden classes, hence the negation. A kind without a mask, or with one too
    // short for the index, shows the class as drawn.
    visible = !filter_rules::IsHidden(layer->Item(lastKind_)->UOMask.get(), userIndex);
    second = false;
  }
  // The composition mode must not reach the text, so it is set between save and restore. For a
  // selected row the result is NOT icon OR background: a white pixel becomes 0 and leaves the
  // highlight as it is, a black one turns white.
  painter.save();
  // A selected row shows its icons inverted over the highlight, as a merge of their negative.
  painter.setCompositionMode(selected ? QPainter::RasterOp_NotSourceOrDestination
                                      : QPainter::CompositionMode_SourceOver);
  int x = rect.left();
  painter.drawPixmap(x, rect.top(), icons_[visible ? kDrawn : kHidden]);
  x += icons_[kDrawn].width();
  if (second) {
    painter.drawPixmap(x, rect.top(), icons_[selectable ? kPickable : kNotPickable]);
    x += icons_[kPickable].width();
  }
  painter.restore();
  painter.setPen(list->palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  // After two icons the text starts 14 + 14 + 5 = 33 pixels from the left, in the class list with
  // its single icon at 19.
  painter.drawText(QRect(x + filter_rules::kTextGap, rect.top(), rect.right() - x, rect.height()),
                   Qt::AlignLeft | Qt::AlignTop, list->item(row)->text());
}

// Every press first forgets an unfinished drag. Only a press with Ctrl on a row of the layers or
// kinds starts a new one, because classes have no order to change.
void TFiltersEditDlg::ListPress(QListWidget* list, QPoint at, Qt::KeyboardModifiers keys) {
  dragList_ = nullptr;
  dragRow_ = -1;
  if (!(keys & Qt::ControlModifier) || list == lbxUserObjects || !list->itemAt(at)) return;
  if (list == lbxPrimitives && !LayerItem(lastLayer_)) return;
  dragList_ = list;
  dragRow_ = list->row(list->itemAt(at));
}

// Ends either a drag or a click. While a drag is pending the release never toggles an icon, even
// when it is dropped on its own row.
void TFiltersEditDlg::ListRelease(QListWidget* list, QPoint at) {
  QListWidgetItem* item = list->itemAt(at);
  if (dragList_) {
    QListWidget* from = dragList_;
    const int fromRow = dragRow_;
    // Cleared before any return below, so a refused drop cannot be taken up by a later release.
    dragList_ = nullptr;
    // A drop is taken only over the list the drag started from.
    if (from != list || !item) return;
    const int to = list->row(item);
    if (to == fromRow) return;
    if (list == lbxLayers)
      MoveLayer(fromRow, to);
    else
      MoveKind(fromRow, to);
    return;
  }
  // The press made its row current, so a release over another row counts as no click.
  if (!item || list->currentItem() != item) return;
  // The hit zones are measured from the row's corner. An offset of (20, 5) is outside the first 14
  // pixels but within 28, so it toggles picking.
  const QPoint offset = at - list->visualItemRect(item).topLeft();
  const int row = list->row(item);
  if (list == lbxUserObjects) {
    TLayerItem* layer = LayerItem(lastLayer_);
    if (!filter_rules::UserObjectHit(offset) || !layer || lastKind_ < 0) return;
    filter_rules::ToggleHidden(layer->Item(lastKind_)->UOMask, item->data(Qt::UserRole).toInt());
  } else if (list == lbxLayers) {
    TLayerItem* layer = LayerItem(row);
    Toggle(layer->Visible, layer->Selectable, filter_rules::RowHit(offset));
  } else {
    TLayerItem* layer = LayerItem(lastLayer_);
    if (!layer) return;
    Toggle(layer->Item(row)->Visible, layer->Item(row)->Selectable, filter_rules::RowHit(offset));
  }
  // The flags live in the map and not in the list items, so the view does not notice the change
  // and has to be told to repaint.
  list->viewport()->update();
}

void TFiltersEditDlg::MoveLayer(int from, int to) {
  // The map is reordered before ShowLayer runs, because that looks up the layer by its new row.
  Map->ReorderFilters(from, to);
  {
    const QSignalBlocker blocker(lbxLayers);
    // The row is taken out before it is inserted, so `to` counts in the shortened list: A B C D
    // with 0 to 2 gives B C A D.
    lbxLayers->insertItem(to, lbxLayers->takeItem(from));
    lbxLayers->setCurrentRow(to);
  }
  ShowLayer(true);
}

void TFiltersEditDlg::MoveKind(int from, int to) {
  TLayerItem* layer = LayerItem(lastLayer_);
  // Refuses a move past either end as well as one onto itself, so the up and down buttons need no
  // checks of their own.
  if (!layer || from < 0 || to < 0 || from >= layer->Count() || to >= layer->Count() || from == to) return;
  // The entry is moved out before its slot is erased and goes back in at `to` of the shortened
  // vector, the same arithmetic as for the rows below. With 1 to 3, A B C D becomes A C D B in
  // both.
  auto entry = std::move(layer->Kinds[static_cast<std::size_t>(from)]);
  layer->Kinds.erase(layer->Kinds.begin() + from);
  layer->Kinds.insert(layer->Kinds.begin() + to, std::move(entry));
  {
    // The rows are changed in two steps, and ShowKind must not run between them with a row that
    // does not match the kinds.
    const QSignalBlocker blocker(lbxPrimitives);
    lbxPrimitives->insertItem(to, lbxPrimitives->takeItem(from));
    lbxPrimitives->setCurrentRow(to);
  }
  ShowKind(true);
}

// Changes every layer of the map, or every kind of the layer shown last. With no layer shown the
// kinds' buttons only repaint.
void TFiltersEditDlg::SetAll(QListWidget* list, int tag) {
  if (list == lbxLayers) {
    for (int i = 0; i < Map->Layers->Count(); ++i)
      SetFlags(Map->Layers->Item(i)->Visible, Map->Layers->Item(i)->Selectable, tag);
  } else if (TLayerItem* layer = LayerItem(lastLayer_)) {
    for (int k = 0; k < layer->Count(); ++k) SetFlags(layer->Item(k)->Visible, layer->Item(k)->Selectable, tag);
  }
  list->viewport()->update();
}

void TFiltersEditDlg::SetAllUserObjects(int tag) {
  TLayerItem* layer = LayerItem(lastLayer_);
  // Without a chosen kind there is no mask to change.
  if (!layer || lastKind_ < 0 || lastKind_ >= layer->Count()) return;
  filter_rules::SetAllHidden(layer->Item(lastKind_)->UOMask, tag == kAllHidden);
  lbxUserObjects->viewport()->update();
}

namespace {
// Ties a box to its byte through a pointer to member. ReadOptions and WriteOptions walk the same
// table, so a new option needs one row here and is then both shown and stored.
struct TOptionBox {
  QCheckBox* TFiltersEditDlg::*box;
  int byte;
};
constexpr TOptionBox kOptionBoxes[] = {
    {&TFiltersEditDlg::cbSheets, kSheets},           {&TFiltersEditDlg::cbCrosses, kCrosses},
    {&TFiltersEditDlg::cbLineDists, kLineDists},     {&TFiltersEditDlg::cbPnts, kPnts},
    {&TFiltersEditDlg::cbPntsInfos, kPntsInfos},     {&TFiltersEditDlg::cbArea, kArea},
    {&TFiltersEditDlg::cbShortPGNums, kShortPGNums}, {&TFiltersEditDlg::cbVisPntsDir, kVisPntsDir},
    {&TFiltersEditDlg::cbThickRaion, kThickRaion},
};
// The byte is that of the number flag, and the height flag is taken from the one after it.
struct TLabelButton {
  QPushButton* TFiltersEditDlg::*button;
  int byte;
};
constexpr TLabelButton kLabelButtons[] = {{&TFiltersEditDlg::btnOsovi, kOsovi},
                                          {&TFiltersEditDlg::btnTerenni, kTerenni},
                                          {&TFiltersEditDlg::btnPodrobni, kPodrobni},
                                          {&TFiltersEditDlg::btnGS, kGS}};
}  // namespace

void TFiltersEditDlg::ReadOptions() {
  const auto& flags = Map->TempObjFilter.Flags;
  for (const TOptionBox& o : kOptionBoxes) (this->*o.box)->setChecked(flags[o.byte] != 0);
  // The offset comes from the box's tag. A box without the property would read as 0 and share the
  // first byte of the run.
  for (QCheckBox* box : cbLNClass) box->setChecked(flags[kLNClassFirst + Tag(box)] != 0);
  for (QCheckBox* box : cbPGClass) box->setChecked(flags[kPGClassFirst + Tag(box)] != 0);
  for (const TLabelButton& l : kLabelButtons)
    SetLabelState(this->*l.button, filter_rules::LabelState(flags[l.byte], flags[l.byte + 1]));
  SetPanelColor(tools::ColorOf(Map->TempObjFilter.Get_Color()));
}

// Called only from accept, so the options stay in the controls until then, unlike the lists, which
// change the map at once. A button in state 2 gives the pair (0, 1), so for btnTerenni byte 9
// becomes 0 and byte 10 becomes 1.
void TFiltersEditDlg::WriteOptions() {
  auto& flags = Map->TempObjFilter.Flags;
  for (const TOptionBox& o : kOptionBoxes) flags[o.byte] = (this->*o.box)->isChecked() ? 1 : 0;
  for (QCheckBox* box : cbLNClass) flags[kLNClassFirst + Tag(box)] = box->isChecked() ? 1 : 0;
  for (QCheckBox* box : cbPGClass) flags[kPGClassFirst + Tag(box)] = box->isChecked() ? 1 : 0;
  for (const TLabelButton& l : kLabelButtons)
    std::tie(flags[l.byte], flags[l.byte + 1]) = filter_rules::LabelPair(Tag(this->*l.button));
  Map->TempObjFilter.Set_Color(tools::ColorRefOf(PanelColor()));
}

// The button's palette is the only place where the chosen colour is held between ReadOptions and
// WriteOptions.
QColor TFiltersEditDlg::PanelColor() const { return pnColor->palette().color(QPalette::Button); }

void TFiltersEditDlg::SetPanelColor(const QColor& color) {
  QPalette palette = pnColor->palette();
  palette.setColor(QPalette::Button, color);
  pnColor->setPalette(palette);
}

void TFiltersEditDlg::pnColorClick() {
  // The colour can be changed only while its option is checked.
  if (!cbVisPntsDir->isChecked()) return;
  const QColor chosen = QColorDialog::getColor(PanelColor(), this, {}, QColorDialog::DontUseNativeDialog);
  // A cancelled colour dialog returns an invalid colour, and the old one is kept.
  if (chosen.isValid()) SetPanelColor(chosen);
}

TLayerItem* TFiltersEditDlg::DatedItem() const {
  const QListWidgetItem* row = lbLayerList->currentItem();
  // The layer is found by the id stored with the row, since a row number here need not match the
  // map's order after a drag.
  return row ? Map->GetLayerItem(row->data(Qt::UserRole).toInt()) : nullptr;
}

void TFiltersEditDlg::ShowDate() {
  TLayerItem* item = DatedItem();
  if (!item || !item->Layer()) {
    dtpActiveDate->setEnabled(false);
    return;
  }
  // Showing a date must not count as picking one. For an active date of 45000.5 the control shows
  // day 45000, and DateChanged would see a difference and cut off the half day.
  const QSignalBlocker blocker(dtpActiveDate);
  dtpActiveDate->setEnabled(true);
  dtpActiveDate->setDate(ToQDate(item->Layer()->Get_ActiveDate()));
}

void TFiltersEditDlg::DateChanged() {
  TLayerItem* item = DatedItem();
  if (!item || !item->Layer()) return;
  const TDateTime picked = FromQDate(dtpActiveDate->date());
  // An equal date needs no new filters and no cleared cache.
  if (item->Layer()->Get_ActiveDate() == picked) return;
  ApplyDate(*item, picked);
}

void TFiltersEditDlg::ApplyDate(TLayerItem& item, TDateTime date) {
  TLayer* layer = item.Layer();
  edit_frame::Guarded(
      [&] {
        // The date is set first because the kinds' row filters follow it, and the layer's cache is
        // cleared last, once both are in place. A kind the layer does not have is skipped.
        layer->Set_ActiveDate(date);
        for (int kind : kDatedKinds)
          if (TPrimitive* prim = layer->Get_Prim(kind)) prim->SetFilter();
        Map->ClearCache(layer);
        return 0;
      },
      edit_frame::kFailedResult);
}

void TFiltersEditDlg::accept() {
  if (Map && !Map->Get_FilterName().empty()) {
    // The controls must be written to the map's options before UpdateFilter is called for the
    // named filter.
    WriteOptions();
    edit_frame::Guarded(
        [&] {
          Map->UpdateFilter(Map->Get_FilterName());
          return 0;
        },
        edit_frame::kFailedResult);
  }
  QDialog::accept();
}

// Brings back the arrangement saved by Set_Map, then the dates, which are restored one by one
// through ApplyDate so that the row filters follow them again.
void TFiltersEditDlg::reject() {
  if (Map && opened_) {
    edit_frame::Guarded(
        [&] {
          // Writing left the stream at its end, so it has to be rewound before it is read.
          opened_->SetPosition(0);
          Map->Filter_Read(*opened_);
          for (const auto& [item, date] : openedDates_)
            if (item->Layer()->Get_ActiveDate() != date) ApplyDate(*item, date);
          Map->ClearCache();
          return 0;
        },
        edit_frame::kFailedResult);
  }
  QDialog::reject();
}
