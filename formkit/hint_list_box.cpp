// The filtered list with row hints: typed characters build the filter text, Backspace takes the
// last one back, and the hint follows the mouse from row to row.
#include "formkit/hint_list_box.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include "formkit/better_hint_window.h"
#include "formkit/table_case.h"

namespace {
constexpr int kHintGap = 5;
constexpr int kHintPadding = 10;
}  // namespace

THintListBox::THintListBox(QWidget* parent) : QListWidget(parent), engine_(this) {
  setMouseTracking(true);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideHint(); });
}

THintListBox::~THintListBox() = default;

void THintListBox::SetFilter(const QString& text) {
  typedText_ = text;
  DoFilter(text);
  engine_.PrepareFirstLetterFilter();
}

void THintListBox::SetFilterType(TFilterType type) {
  filterType_ = type;
  engine_.SetFilterType(type);
}

void THintListBox::SetItems(const QStringList& items) {
  typedText_.clear();
  engine_.ClearHidden();
  clear();
  setUpdatesEnabled(false);
  for (int i = 0; i < items.size(); ++i) AddRow(items[i], i);
  setUpdatesEnabled(true);
}

void THintListBox::AddRow(const QString& text, const QVariant& object, const QString& upper) {
  auto* row = new QListWidgetItem(text);
  row->setData(Qt::UserRole, object);
  row->setData(kUpperRole, upper.isEmpty() ? tableUpper(text) : upper);
  prepareRow(row);
  addItem(row);
}

const TBetterHintWindow* THintListBox::ShownHint() const { return hint_ && hint_->isVisible() ? hint_.get() : nullptr; }

void THintListBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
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
  if (!at.isValid() || at.row() == hintedRow_) return;
  hideHint();
  hintedRow_ = at.row();
  const QString text = item(hintedRow_)->text();
  const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - kHintGap;
  if (fontMetrics().horizontalAdvance(text) <= room) return;
  if (!hint_) hint_ = std::make_unique<TBetterHintWindow>();
  const QRect cell = visualRect(at);
  const QPoint topLeft = viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height() + kHintGap));
  hint_->ActivateHint(QRect(topLeft, QSize(hint_->fontMetrics().horizontalAdvance(text) + kHintPadding, cell.height())),
                      text);
}

void THintListBox::hideHint() {
  if (hint_) hint_->hide();
}

void THintListBox::leaveEvent(QEvent* event) {
  hideHint();
  hintedRow_ = -1;
  QListWidget::leaveEvent(event);
}

void THintListBox::focusOutEvent(QFocusEvent* event) {
  hideHint();
  QListWidget::focusOutEvent(event);
}
