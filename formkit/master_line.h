// The line that describes a master record in the master and detail exports: each chosen master
// column's caption, a blank and its text, joined by ", ".
#pragma once

#include <string>
#include <vector>

#include "formkit/export_grid.h"
#include "formkit/export_job.h"

inline std::string MasterLine(const TExportGrid& master, const std::vector<TExportColumn>& columns) {
  std::string line;
  for (const TExportColumn& c : columns) {
    if (!line.empty()) line += ", ";
    line += c.caption + " " + master.Text(c.source);
  }
  return line;
}
