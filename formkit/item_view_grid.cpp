// The table view as an export grid.
#include "formkit/item_view_grid.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHeaderView>

// Lets an export walk a table view row by row: First, then Text for the columns and Next until
// AtEnd. The position is row_, kept apart from the view's current row, which follows it only with
// followCurrent. Columns are addressed by their place on the screen, and ModelColumn turns that
// place into the model's column. The view must outlive the walk, and ColumnAt and Text need it to
// have a model.
TItemViewGrid::TItemViewGrid(QTableView* view, bool followCurrent) : view_(view), followCurrent_(followCurrent) {}

std::string TItemViewGrid::GridName() const { return view_->objectName().toStdString(); }

std::string TItemViewGrid::ParentName() const {
  return view_->parentWidget() ? view_->parentWidget()->objectName().toStdString() : std::string();
}

std::string TItemViewGrid::OwnerName() const { return view_->window()->objectName().toStdString(); }

int TItemViewGrid::ColumnCount() const { return view_->model() ? view_->model()->columnCount() : 0; }

// If the user has dragged model column 2 to the front, place 0 gives 2. The header answers -1 for
// a place it doesn't have, and the number is then used unchanged.
int TItemViewGrid::ModelColumn(int column) const {
  const int logical = view_->horizontalHeader()->logicalIndex(column);
  return logical < 0 ? column : logical;
}

TExportGrid::Column TItemViewGrid::ColumnAt(int shown) const {
  const QAbstractItemModel* model = view_->model();
  const int column = ModelColumn(shown);
  Column c;
  c.caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  c.visible = !view_->isColumnHidden(column);
  // A column given a colour of its own is one the grid's owner marked as secondary.
  const QVariant colour = model->headerData(column, Qt::Horizontal, Qt::BackgroundRole);
  c.checkedAtStart = !colour.isValid() || colour.value<QColor>() == view_->palette().color(QPalette::Base);
  // The kind of a column is the kind of its values: floating-point values are numeric.
  const QVariant value = model->rowCount() > 0 ? model->index(0, column).data(Qt::EditRole) : QVariant();
  // Only the first row is sampled, so integers, an empty first value or a model without rows all
  // give false.
  c.numeric = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
  return c;
}

// A model that loads on demand counts just the rows fetched so far, and AtEnd relies on that
// count; fetching the rest here lets a later walk reach them.
int TItemViewGrid::RowCount() {
  QAbstractItemModel* model = view_->model();
  if (!model) return 0;
  while (model->canFetchMore(QModelIndex())) model->fetchMore(QModelIndex());
  return model->rowCount();
}

void TItemViewGrid::moveCurrent() {
  // Past the last row the view keeps its current row.
  if (followCurrent_ && !AtEnd()) view_->setCurrentIndex(view_->model()->index(row_, 0));
}

void TItemViewGrid::First() {
  row_ = 0;
  moveCurrent();
}

void TItemViewGrid::Next() {
  ++row_;
  moveCurrent();
}

bool TItemViewGrid::AtEnd() const { return !view_->model() || row_ >= view_->model()->rowCount(); }

std::string TItemViewGrid::Text(int column) const {
  return view_->model()->index(row_, ModelColumn(column)).data(Qt::DisplayRole).toString().toStdString();
}
