// QuietCursor: moves of a data set's cursor that its owner must not see, as a grid reading rows
// ahead or a search walking the records: the scroll handlers are detached for the scope, and the
// current row (with its end flags) is put back at the end.
#pragma once

#include <functional>

#include "platform/db/data_set.h"

class QuietCursor {
public:
  explicit QuietCursor(db::DataSet& dataSet);
  ~QuietCursor();  // goes back to the saved row
  QuietCursor(const QuietCursor&) = delete;
  QuietCursor& operator=(const QuietCursor&) = delete;

  // Keeps the row the cursor stands on now instead of going back (a search that found its record).
  void Keep() { keep_ = true; }

private:
  db::DataSet& dataSet_;
  std::function<void(db::DataSet&)> beforeScroll_, afterScroll_;
  db::Bookmark mark_;
  int recNo_;
  bool bof_, eof_;
  bool keep_ = false;
};
