// The table widget as an export grid.
#include "formkit/string_grid.h"

TStringGrid::TStringGrid(QTableWidget* grid) : grid_(grid) {}

std::string TStringGrid::GridName() const { return grid_->objectName().toStdString(); }

std::string TStringGrid::ParentName() const {
  return grid_->parentWidget() ? grid_->parentWidget()->objectName().toStdString() : std::string();
}

std::string TStringGrid::OwnerName() const { return grid_->window()->objectName().toStdString(); }

int TStringGrid::ColumnCount() const { return grid_->columnCount(); }

QString TStringGrid::cellText(int row, int column) const {
  const QTableWidgetItem* item = grid_->item(row, column);
  return item ? item->text() : QString();
}

TExportGrid::Column TStringGrid::ColumnAt(int column) const {
  Column c;
  c.caption = cellText(0, column).toStdString();
  const QTableWidgetItem* title = grid_->item(0, column);
  c.numeric = title && title->data(Qt::UserRole).toInt() == 1;
  return c;
}

int TStringGrid::RowCount() { return std::max(0, grid_->rowCount() - 1); }

void TStringGrid::First() { row_ = 1; }

void TStringGrid::Next() { ++row_; }

bool TStringGrid::AtEnd() const { return row_ >= grid_->rowCount(); }

std::string TStringGrid::Text(int column) const { return cellText(row_, column).toStdString(); }
