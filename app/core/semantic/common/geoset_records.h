// The record of a geodetic point as every database that keeps points (table GEOSETS) reads and
// writes it, with its columns. Apart from the table object, so that the column tables of the
// registers see it without seeing the table.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/common/register_columns.h"
#include "utils/missing_values.h"
#include "utils/state_val.h"

// Stored accuracies and codes of a geodetic point that stand for "none", whatever wrote them.
inline constexpr double kNoAccuracy = kMissingReal;
inline constexpr std::int32_t kNoCode = kMissingInt;
// The characters the register keeps of a point's number.
inline constexpr int kGeosetNumberWidth = 10;

// The attributes of one geodetic point (table GEOSETS) without its ID and gr_id.
struct TSDGeosetData {
  std::string mapsheet;        // for messages only, not stored
  std::int32_t userindex = 0;  // object class of the point, not stored
  std::string nomer;
  std::string descr;
  double postr = 0;  // year of construction as 1 January of it; 0: none
  bool izravnena = false;
  PartVals::StateVal<double> mx, my, mh;
  PartVals::StateVal<std::int32_t> mst, msg, sgn;
  bool cen = false;
  std::string ono;
};

namespace semantic {

const Columns<TSDGeosetData>& geosetColumns();

}  // namespace semantic
