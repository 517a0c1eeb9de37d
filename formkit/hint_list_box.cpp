// The filtered list with row hints: typed characters build the filter text, Backspace takes the
// last one back, and the hint follows the mouse from row to row.
#include "formkit/hint_list_box.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "formkit/better_hint_window.h"
#include "formkit/table_case.h"

namespace {
// Narrows a list to the typed text and shows a hint below a row whose text is too wide for it.
// Typed characters and Backspace edit typedText_, which then goes to the engine; the engine moves
// rows between the list and hidden_ through AddRow and RemoveRow, while its first-letter type only
// moves the current row. A row that comes back is a new item that has been through prepareRow
// again, so only its text, object and upper-case text survive the hiding.
constexpr int kHintGap = 5;
constexpr int kHintPadding = 10;
}  // namespace

THintListBox::THintListBox(QWidget* parent) : QListWidget(parent), engine_(this) {
  // Brings move events while no button is down; without it, hovering would show no hint.
  setMouseTracking(true);
  // Scrolling moves the rows but not the hint window, which would be left below the wrong row.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideHint(); });
}

// Defined here because the header only declares TBetterHintWindow, and unique_ptr needs the
// complete type to delete it.
THintListBox::~THintListBox() = default;

void THintListBox::SetFilter(const QString& text) {
  // Later keys add to this text: after SetFilter("ab"), typing c filters by "abc".
  typedText_ = text;
  DoFilter(text);
  engine_.PrepareFirstLetterFilter();
}

// The rows stay as they are until the next filter text arrives; only then does the new type take
// effect.
void THintListBox::SetFilterType(TFilterType type) {
  filterType_ = type;
  engine_.SetFilterType(type);
}

void THintListBox::SetItems(const QStringList& items) {
  typedText_.clear();
  // Rows hidden from the old contents would otherwise come back among the new ones.
  engine_.ClearHidden();
  clear();
  setUpdatesEnabled(false);
  for (int i = 0; i < items.size(); ++i) AddRow(items[i], i);
  setUpdatesEnabled(true);
}

void THintListBox::AddRow(const QString& text, const QVariant& object, const QString& upper) {
  auto* row = new QListWidgetItem(text);
  row->setData(Qt::UserRole, object);
  // The engine hands back the stored upper-case text, so a returning row is not converted again.
  row->setData(kUpperRole, upper.isEmpty() ? tableUpper(text) : upper);
  prepareRow(row);
  addItem(row);
}

const TBetterHintWindow* THintListBox::ShownHint() const { return hint_ && hint_->isVisible() ? hint_.get() : nullptr; }

void THintListBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys without text, such as the arrows, give a null character and so reach the list's own
  // handling.
  const QChar c = typed.isEmpty() ? QChar() : typed.front();
  if (event->key() == Qt::Key_Escape) {
    if (escapeEndsTyping()) {
      typedText_.clear();
      if (OnCloseDropDown) OnCloseDropDown();
      return;
    }
  } else if (event->key() == Qt::Key_Backspace) {
    typedText_.chop(1);
  } else if (!c.isNull() && c.unicode() >= 32) {
    typedText_ += typed;
  } else {
    QListWidget::keyPressEvent(event);  // moves and Enter keep the list's own handling
    return;
  }
  DoFilter(typedText_);
}

void THintListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  // hintedRow_ is also set for a row that fits, so each row is measured once while the mouse stays
  // on it.
  if (!at.isValid() || at.row() == hintedRow_) return;
  hideHint();
  hintedRow_ = at.row();
  const QString text = item(hintedRow_)->text();
  // The scroll bar's width is taken off even when none is shown: a width of 200 with an extent of
  // 16 leaves 179, so a text of 180 gets a hint.
  const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - kHintGap;
  if (fontMetrics().horizontalAdvance(text) <= room) return;
  if (!hint_) hint_ = std::make_unique<TBetterHintWindow>();
  const QRect cell = visualRect(at);
  const QPoint topLeft = viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height() + kHintGap));
  hint_->ActivateHint(QRect(topLeft, QSize(hint_->fontMetrics().horizontalAdvance(text) + kHintPadding, cell.height())),
                      text);
}

// hintedRow_ is kept, so after a scroll or loss of focus the hint stays away while the mouse
// remains on the same row.
void THintListBox::hideHint() {
  if (hint_) hint_->hide();
}

void THintListBox::leaveEvent(QEvent* event) {
  hideHint();
  // Lets the hint appear again when the mouse comes back to the same row.
  hintedRow_ = -1;
  QListWidget::leaveEvent(event);
}

void THintListBox::focusOutEvent(QFocusEvent* event) {
  hideHint();
  QListWidget::focusOutEvent(event);
}

// The narrowing of a filtered list: the hidden rows keep the list's order, so that rows coming back
// into a sorted list land in order and an unsorted list gets them at its end.

void TListBoxFilterEngine::DoFilter(const QString& text) {
  firstLetterText_ = text;
  switch (filterType_) {
    case ftFirstLetter: DoFirstLetterFilter(); break;
    case ftStarting: DoStartingFilter(text); break;
    case ftEqual: DoEqualFilter(text); break;
    default: DoContianingFilter(text); break;
  }
}

void TListBoxFilterEngine::restoreAll() {
  for (auto i = hidden_.size() - 1; i >= 0; --i) listBox_->AddRow(hidden_[i].text, hidden_[i].object, hidden_[i].upper);
  hidden_.clear();
}

template <class Test>
void TListBoxFilterEngine::narrow(const QString& text, Test passes) {
  if (text.isEmpty()) {
    restoreAll();
    return;
  }
  listBox_->setUpdatesEnabled(false);
  for (int row = listBox_->count() - 1; row >= 0; --row) {
    if (passes(listBox_->RowText(row), listBox_->RowUpperText(row))) continue;
    hidden_.prepend({listBox_->RowText(row), listBox_->RowObject(row), listBox_->RowUpperText(row)});
    listBox_->RemoveRow(row);
  }
  // Rows hidden just above are tested again here and fail again, so only rows from earlier filters
  // return. Going backwards keeps removeAt from shifting entries not yet visited.
  for (auto i = hidden_.size() - 1; i >= 0; --i) {
    if (!passes(hidden_[i].text, hidden_[i].upper)) continue;
    listBox_->AddRow(hidden_[i].text, hidden_[i].object, hidden_[i].upper);
    hidden_.removeAt(i);
  }
  listBox_->setUpdatesEnabled(true);
  if (listBox_->count() > 0) listBox_->setCurrentRow(0);
}

void TListBoxFilterEngine::DoStartingFilter(const QString& text) {
  const QString upper = tableUpper(text);
  narrow(upper, [&](const QString&, const QString& rowUpper) { return rowUpper.startsWith(upper); });
}

void TListBoxFilterEngine::DoContianingFilter(const QString& text) {
  const QString upper = tableUpper(text);
  narrow(upper, [&](const QString&, const QString& rowUpper) { return rowUpper.contains(upper); });
}

void TListBoxFilterEngine::DoEqualFilter(const QString& text) {
  narrow(text, [&](const QString& row, const QString&) { return row == text; });
}

void TListBoxFilterEngine::DoFirstLetterFilter() {
  if (firstLetterText_.isEmpty()) return;
  const QString letter = tableUpper(firstLetterText_.right(1));
  const int count = listBox_->count();
  int start = std::max(listBox_->currentRow(), 0);
  // After a hit the search starts below it, so repeating a letter steps on. With Ant, Bee, Bat and
  // Ant current, b goes to Bee, b again to Bat, and a third b wraps round to Bee.
  if (found_ && listBox_->currentRow() >= 0) ++start;
  const auto search = [&](int from, int to) {
    for (int row = from; row < to; ++row)
      if (listBox_->RowUpperText(row).startsWith(letter)) return row;
    return -1;
  };
  int hit = search(start, count);
  if (hit < 0) hit = search(0, count);
  found_ = hit >= 0;
  if (found_) listBox_->setCurrentRow(hit);
}

void TListBoxFilterEngine::PrepareFirstLetterFilter() {
  if (filterType_ == ftFirstLetter) restoreAll();
}

void TListBoxFilterEngine::DoFilterByListOfIDS(QList<QVariant> ids) {
  if (ids.isEmpty()) return;
  listBox_->setUpdatesEnabled(false);
  restoreAll();
  for (int row = listBox_->count() - 1; row >= 0; --row) {
    const auto at = ids.indexOf(listBox_->RowObject(row));
    // Each id is used up by one row. With the single id 7 and two rows holding 7, the lower row
    // stays and the upper one is hidden.
    if (at >= 0) {
      ids.removeAt(at);
      continue;
    }
    hidden_.prepend({listBox_->RowText(row), listBox_->RowObject(row), listBox_->RowUpperText(row)});
    listBox_->RemoveRow(row);
  }
  listBox_->setUpdatesEnabled(true);
  if (listBox_->count() > 0) listBox_->setCurrentRow(0);
}
