// TRunExtents: the exact extents of the rows an import run wrote to a kind table that held no row
// when the run began. A window that none of them meets finds nothing in the table, so the run's
// searches that would come back empty read no row. Extents are only ever added (a row changed or
// killed keeps the extent it had), so they never say less than the table holds.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "utils/coordinates.h"

class TRunExtents {
public:
  void Add(const TUWindow& extent);
  // False only when no extent kept meets the window (edges included).
  bool MayMeet(const TUWindow& window) const;

private:
  struct TCells {
    std::int64_t X0, Y0, X1, Y1;
  };
  static TCells CellsOf(const TUWindow& w);

  std::unordered_map<std::uint64_t, std::vector<TUWindow>> cells_;
  std::vector<TUWindow> wide_;  // extents over too many cells, met one by one
};
