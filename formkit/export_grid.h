// TExportGrid: what the grid export needs of a grid on the screen: its names, its columns and a
// cursor over its rows. The writers of Word, Excel and text files walk a grid through it, so that
// they need no widgets and the same walk serves every kind of grid.
#pragma once

#include <string>

class TExportGrid {
public:
  struct Column {
    std::string caption;
    bool visible = true;
    bool checkedAtStart = true;  // the column has the grid's own colour
    bool numeric = false;        // floating-point values, right-aligned in the documents
  };

  virtual ~TExportGrid() = default;

  // The names of the grid, of its parent control and of its owner form: parts of the views' keys.
  virtual std::string GridName() const = 0;
  virtual std::string ParentName() const = 0;
  virtual std::string OwnerName() const = 0;

  virtual int ColumnCount() const = 0;
  virtual Column ColumnAt(int column) const = 0;

  virtual int RowCount() = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool AtEnd() const = 0;
  // The display text of a column in the current row.
  virtual std::string Text(int column) const = 0;
};
