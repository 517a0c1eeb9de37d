// The blobs of a kind read with every row of its walks, while this lives, instead of by a statement
// each: for a reader that wants them from every row, and for rows kept to be written later, whose
// new versions then take the blobs as kept instead of reading them from the row again.
#pragma once

#include <vector>

#include "layerstore/primitive.h"
#include "platform/db/table.h"

class TBlobsWithRows {
public:
  TBlobsWithRows(TPrimitive& kind, const std::vector<int>& blobs) : table_(kind.Table()) {
    table_.readBlobsWithRows(blobs);
  }
  ~TBlobsWithRows() { table_.readBlobsWithRows({}); }
  TBlobsWithRows(const TBlobsWithRows&) = delete;
  TBlobsWithRows& operator=(const TBlobsWithRows&) = delete;

private:
  db::Table& table_;
};
