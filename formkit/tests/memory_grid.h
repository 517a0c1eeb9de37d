// A grid of texts held in the test itself, as the export writers see a grid.
#pragma once

#include <string>
#include <vector>

#include "formkit/export_grid.h"

class MemoryGrid : public TExportGrid {
public:
  MemoryGrid(std::vector<Column> columns, std::vector<std::vector<std::string>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}

  std::string GridName() const override { return "grid"; }
  std::string ParentName() const override { return "panel"; }
  std::string OwnerName() const override { return "form"; }
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  Column ColumnAt(int column) const override { return columns_[column]; }
  int RowCount() override { return static_cast<int>(rows_.size()); }
  void First() override { row_ = 0; }
  void Next() override { ++row_; }
  bool AtEnd() const override { return row_ >= rows_.size(); }
  std::string Text(int column) const override { return rows_[row_][column]; }

private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::size_t row_ = 0;
};
