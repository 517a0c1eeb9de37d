// The fields of the restriction and easement sheets.
#include "app/gui/semantic/cadastre/encumbrance_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/core/semantic/cadastre/imot_number.h"

namespace encumbrance {

namespace {

// A part of the number as typed; 0 for an empty text or one that is no number.
std::int32_t PartOf(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

}  // namespace

void ApplyGroupOgr(const OgrGroupValues& v, bool hadEndDoc, TSDOgrData& ogr) {
  if (v.status != kNoStatus) ogr.status.Set(v.status);
  if (v.ogrtype != 0) ogr.ogrtype.Set(v.ogrtype);
  if (v.regdate != kZeroDate) ogr.regdate.Set(v.regdate);
  if (v.withEnd && (!hadEndDoc || v.enddate != kZeroDate)) ogr.enddate.Set(v.enddate);
}

TSDOgrData NewGroupOgr(const OgrGroupValues& v, std::int32_t imotId) {
  TSDOgrData ogr;
  ogr.imot_id = imotId;
  ogr.status = StatusOf(v.status);
  ogr.ogrtype.Set(v.ogrtype);
  ogr.regdate.Set(v.regdate);
  if (v.withEnd) ogr.enddate.Set(v.enddate);
  return ogr;
}

std::optional<TSDImotBaseData> SubordinateNumber(std::int32_t ekatte, const std::string& district,
                                                 const std::string& property, const std::string& building,
                                                 const std::string& object) {
  TSDImotBaseData number;
  number.eknm = ekatte;
  number.identm = PartOf(district);
  number.identi = PartOf(property);
  number.identn = PartOf(building);
  number.identa = PartOf(object);
  switch (ImotNumber::GetImotKind(number)) {
    case ImotNumber::kLand:
    case ImotNumber::kBuilding:
    case ImotNumber::kSelfContained: return number;
    default: return std::nullopt;
  }
}

bool ParseDecimal(const std::string& text, OptionalDouble& value) {
  if (text.empty()) {
    value.Clear();
    return true;
  }
  double parsed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, parsed, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(parsed)) return false;
  value.Set(parsed);
  return true;
}

std::string DecimalText(const OptionalDouble& value) {
  if (value.IsEmpty()) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value.Value());
  return text;
}

}  // namespace encumbrance
