// The geodetic-point dialog's fields.
#include "app/gui/semantic/common/geoset_fields.h"

#include <charconv>
#include <cstdio>

#include "app/gui/semantic/cadastre/encumbrance_fields.h"
#include "utils/calendar.h"

namespace geoset {

namespace {

constexpr int kFirstYear = 1, kLastYear = 9999;

std::string Precision(const OptionalDouble& value) {
  if (value.IsEmpty() || value.Value() == kNoAccuracy) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value.Value());
  return text;
}

bool ReadPrecision(const std::string& text, OptionalDouble& value) {
  if (!encumbrance::ParseDecimal(text, value)) return false;
  if (!value.IsEmpty() && value.Value() == kNoAccuracy) value.Clear();
  return true;
}

OptionalInt Way(const std::optional<int>& number) {
  return number && *number != kNoCode ? OptionalInt{*number} : OptionalInt{};
}

}  // namespace

double FirstOfYear(int year) { return static_cast<double>(calendar::DayOfDate({year, 1, 1})); }
int YearOf(double day) { return calendar::DateOfDay(static_cast<std::int64_t>(day)).year; }

GeosetFault RecordFromFields(const GeosetFields& f, TSDGeosetData& r) {
  r.nomer = f.nomer;
  r.descr = f.descr;
  r.ono = f.ono;
  if (f.year.empty()) {
    r.postr = 0;
  } else {
    int year = 0;
    const char* end = f.year.data() + f.year.size();
    const auto [stop, error] = std::from_chars(f.year.data(), end, year);
    if (error != std::errc() || stop != end || year < kFirstYear || year > kLastYear) return GeosetFault::kYear;
    r.postr = FirstOfYear(year);
  }
  r.izravnena = f.izravnena;
  r.cen = f.cen;
  if (!ReadPrecision(f.mx, r.mx)) return GeosetFault::kMx;
  if (!ReadPrecision(f.my, r.my)) return GeosetFault::kMy;
  if (!ReadPrecision(f.mh, r.mh)) return GeosetFault::kMh;
  r.mst = Way(f.mst);
  r.msg = Way(f.msg);
  return GeosetFault::kNone;
}

GeosetFields FieldsOfRecord(const TSDGeosetData& r) {
  GeosetFields f;
  f.nomer = r.nomer;
  f.descr = r.descr;
  f.ono = r.ono;
  if (r.postr != 0) f.year = std::to_string(YearOf(r.postr));
  f.izravnena = r.izravnena;
  f.cen = r.cen;
  f.mx = Precision(r.mx);
  f.my = Precision(r.my);
  f.mh = Precision(r.mh);
  if (!r.mst.IsEmpty()) f.mst = r.mst.Value();
  if (!r.msg.IsEmpty()) f.msg = r.msg.Value();
  return f;
}

}  // namespace geoset
