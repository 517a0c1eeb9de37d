// What the grid export's writers are given besides the grid: the chosen columns in their order, the
// title and footer lines, the totals and the page settings of the dialog.
#pragma once

#include <string>
#include <vector>

struct TExportColumn {
  std::string caption;
  int source = 0;        // the grid's column
  bool numeric = false;  // right-aligned
  std::string total;     // the column's entry of the totals, empty when it has none
};

struct TExportJob {
  std::vector<TExportColumn> columns;
  std::vector<std::string> title;
  std::vector<std::string> footer;
  bool hasTotals = false;
  bool landscape = true;
  int fontSize = 0;  // points; 0: the program's default
  std::string delimiter = "|";
};
