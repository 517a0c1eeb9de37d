// The fields of the geodetic-point dialog and the point record they stand for: the year of
// construction as 1 January of it, the precisions with three decimals (the "none" sentinel stored
// by older writers counts as no value), the ways of stabilisation and signalisation by number.
#pragma once

#include <optional>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"

namespace geoset {

struct GeosetFields {
  std::string nomer, descr, ono;
  std::string year;
  std::string mx, my, mh;  // the precisions as typed
  bool izravnena = false, cen = false;
  std::optional<int> mst, msg;  // the numbers of the ways chosen
};

// The field that holds no good value.
enum class GeosetFault { kNone, kYear, kMx, kMy, kMh };

// Puts the fields into the record (map sheet and object class stay); on a fault the record is
// left as far as it was filled.
GeosetFault RecordFromFields(const GeosetFields& fields, TSDGeosetData& record);
GeosetFields FieldsOfRecord(const TSDGeosetData& record);

// The day of 1 January of the year, and the year of a day.
double FirstOfYear(int year);
int YearOf(double day);

}  // namespace geoset
