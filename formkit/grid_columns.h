// The columns a sheet's grid shows of its data set: those fields in that order with their titles;
// the data set's other fields are hidden, and the columns are fitted to their titles and rows (grid_fit.h).
// Applied again whenever the grid gets a new data set.
#pragma once

#include <QString>

#include <vector>

class TDBHintGrid;

struct GridColumn {
  const char* field;
  QString title;  // empty: the field's name
};

void ShowGridColumns(TDBHintGrid& grid, const std::vector<GridColumn>& columns);
