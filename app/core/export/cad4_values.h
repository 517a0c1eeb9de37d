// The values of CAD4 records that the export and the benchmark card's file write alike: dates,
// optional numbers of register rows, and the vertices of a line relative to the file's origin.
#pragma once

#include <vector>

#include "formatbank/fbank_typedefs.h"
#include "layerstore/primitive_ch.h"
#include "utils/calendar.h"
#include "utils/missing_values.h"
#include "utils/state_val.h"

namespace cad4_values {

inline formatbank::TDateTime FileDate(TDateTime date) { return {date}; }

// An empty value is the reader's missing value, which its import reads back as empty: a 0 would
// come back as a measured one.
inline std::int32_t OrMissing(const PartVals::StateVal<std::int32_t>& value) {
  return value.IsEmpty() ? kMissingInt : value.Value();
}
inline double OrMissing(const PartVals::StateVal<double>& value) {
  return value.IsEmpty() ? kMissingReal : value.Value();
}

// Numbered by the chain's point numbers where it keeps them, else from 1 in chain order.
inline std::vector<formatbank::CAD4LinePoint> Vertices(TPrimitiveCH& ch, double originX, double originY) {
  const int count = ch.Get_PointsCount();
  const std::int32_t* infos = ch.Get_PointsInfosPtr();
  std::vector<formatbank::CAD4LinePoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TUPoint p = ch.Get_Points(i);
    points[static_cast<std::size_t>(i)] = {infos ? infos[i] : i + 1, p.x - originX, p.y - originY, 0, 0, 0};
  }
  return points;
}

}  // namespace cad4_values
