// The fields of the geodetic-point dialog as a binding table: the number, the year of
// construction (held as 1 January of it), the precisions with three decimals, the ways of
// stabilisation and signalisation by number, the old number, the description and the two flags.
// The map sheet, the type and the position are the map's and stand beside the table.
#pragma once

#include "app/core/semantic/common/geoset_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

enum class GeosetField { kNone, kNomer, kPostr, kMx, kMy, kMh, kMst, kMsg, kOno, kDescr, kIzravnena, kCen };

// One group, "geoset", in the order the save checks the fields.
const sheets::FieldTable<TSDGeosetData, GeosetField>& GeosetFields();
