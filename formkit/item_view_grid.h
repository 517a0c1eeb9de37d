// TItemViewGrid: a data grid on the screen (a table view over its model) as an export grid. The
// current row of the view is the cursor, so that a detail grid bound to it follows the master. The
// columns come in the order the grid shows them.
#pragma once

#include <QPointer>
#include <QTableView>

#include "formkit/export_grid.h"

class TItemViewGrid : public TExportGrid {
public:
  // With followCurrent the walk moves the view's current row as well (the master of a master and
  // detail pair); otherwise the view is left alone.
  TItemViewGrid(QTableView* view, bool followCurrent);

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
  void moveCurrent();
  int ModelColumn(int column) const;  // the model's column shown at that place

  QPointer<QTableView> view_;
  bool followCurrent_;
  int row_ = 0;
};
