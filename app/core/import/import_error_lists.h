// TImportErrorLists: the problems of one exchange file, one list per kind in arrival order until
// they are sorted or reversed, and the plain log of all of them. The errors dialog owns one and
// shows it; the batch import writes its log beside each new map.
#pragma once

#include <string>

#include "app/core/base/containers/sorted_array.h"
#include "app/core/import/error_records.h"

class TImportErrorLists {
public:
  static constexpr int kMessage = 0, kWarning = 1, kError = 2, kCritical = 3;

  // The lists grow a thousand records at a time: a large file reports by the ten thousand.
  explicit TImportErrorLists(std::string fileName) : FileName(std::move(fileName)) {
    SynErrors.SetGrowth(kGrowth);
    GraphErrors.SetGrowth(kGrowth);
    SemErrors.SetGrowth(kGrowth);
  }
  static constexpr int kGrowth = 1000;

  // "Предупреждение" and the others for 0 to 3; any other severity as its number.
  static std::string SeverityName(int severity);

  // Writes every record of the three lists in their current order to the file in Windows-1251,
  // replacing it. A file that cannot be written, or a text the code page cannot hold, raises an
  // Exception naming the file.
  void SaveErrorLog(const std::string& path) const;
  // The log's bytes as SaveErrorLog writes them.
  std::string ErrorLogBytes() const;

  const std::string FileName;
  NxSortedArray<TSynError> SynErrors;
  NxSortedArray<TGraphError> GraphErrors;
  NxSortedArray<TSemError> SemErrors;
};
