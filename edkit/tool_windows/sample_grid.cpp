// The grid of class samples.
#include "edkit/tool_windows/sample_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The cells leave room for the grid's frame and lines: the width is shared out less two pixels
// and less four a column, and a cell is four pixels less high than wide.
constexpr int kFrameRoom = 2;
constexpr int kCellRoom = 4;

}  // namespace

TSampleGrid::TSampleGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setColumnCount(kColumns);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  // Without tracking, move events arrive only while a button is held, so no hint would follow the
  // bare pointer.
  setMouseTracking(true);
  setItemDelegate(new TCellDelegate(this));
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (ClassAt(column, row) >= 0 && OnClassClick) OnClassClick();
  });
}

// Integer division drops the remainder: a width of 202 gives (202 - 2) / 5 - 4 = 36. A width of 20
// gives 3 - 4 = -1, which is why LayOut raises the result to at least 1.
int TSampleGrid::DefaultColumnWidth() const { return (width() - kFrameRoom) / kColumns - kCellRoom; }

void TSampleGrid::LayOut(int classCount) {
  // The count is set before the cells are made, because ClassAt compares against it when the flags
  // are chosen.
  classCount_ = classCount;
  clearContents();
  const int columnWidth = std::max(DefaultColumnWidth(), 1);
  horizontalHeader()->setDefaultSectionSize(columnWidth);
  verticalHeader()->setDefaultSectionSize(std::max(columnWidth - kCellRoom, 1));
  // There is at least one row, even for no classes: 7 classes take 2 rows, and 5 take 2 as well,
  // the second without a class.
  setRowCount(classCount / kColumns + 1);
  for (int row = 0; row < rowCount(); ++row)
    for (int column = 0; column < kColumns; ++column) {
      auto* cell = new QTableWidgetItem;
      // A cell without a class cannot be chosen.
      cell->setFlags(ClassAt(column, row) >= 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
      setItem(row, column, cell);
    }
  SetCurrentClass(classCount > 0 ? 0 : -1);
}

int TSampleGrid::ClassAt(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0) return -1;
  // Classes run row by row from 0, so column 2 of row 1 is class 7; SetCurrentClass reverses this
  // by division and remainder.
  const int number = column + kColumns * row;
  return number < classCount_ ? number : -1;
}

void TSampleGrid::SetCurrentClass(int number) {
  if (number < 0 || number >= classCount_) {
    // With no current item the current row and column are -1, so CurrentClass answers -1.
    setCurrentItem(nullptr);
    clearSelection();
    return;
  }
  setCurrentCell(number / kColumns, number % kColumns);
}

void TSampleGrid::mouseMoveEvent(QMouseEvent* event) {
  QTableWidget::mouseMoveEvent(event);
  const QModelIndex cell = indexAt(event->position().toPoint());
  // Moves within the cell hinted last stop here, so its name is asked for once and not at every
  // pixel.
  if (!cell.isValid() || cell == hintedCell_) return;
  hintedCell_ = cell;
  const int number = ClassAt(cell.column(), cell.row());
  const QString name = number >= 0 && OnClassName ? OnClassName(number) : QString();
  setToolTip(name);
  QToolTip::showText(event->globalPosition().toPoint(), name, this);
}

void TSampleGrid::TCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // The base paints the background and selection first; the owner's sample goes on top of them.
  QStyledItemDelegate::paint(painter, option, index);
  const int number = grid_->ClassAt(index.column(), index.row());
  if (number >= 0 && grid_->OnDrawCell) grid_->OnDrawCell(*painter, option.rect, number);
}
