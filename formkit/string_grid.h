// TStringGrid: a grid of texts on the screen (a table widget whose row 0 holds the column titles)
// as an export grid. A column whose title cell carries the value 1 as its user data is numeric.
#pragma once

#include <QPointer>
#include <QTableWidget>

#include "formkit/export_grid.h"

class TStringGrid : public TExportGrid {
public:
  explicit TStringGrid(QTableWidget* grid);

  std::string GridName() const override;
  std::string ParentName() const override;
  std::string OwnerName() const override;
  int ColumnCount() const override;
  Column ColumnAt(int column) const override;
  int RowCount() override;
  void First() override;
  void Next() override;
  bool AtEnd() const override;
  std::string Text(int column) const override;

private:
  QString cellText(int row, int column) const;

  QPointer<QTableWidget> grid_;
  int row_ = 1;
};
