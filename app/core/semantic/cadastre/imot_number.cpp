// Kinds, texts, parsing and packing of cadastral numbers.
#include "app/core/semantic/cadastre/imot_number.h"

#include "app/core/semantic/common/semantic_error.h"

namespace ImotNumber {
namespace {

// Classifies cadastral numbers by which parts are non-zero, and converts them between separate
// parts, dotted text and a 64-bit key. GetImotKind decides both the text form and the kind name.
// Parsing advances one position through the text, with readPart taking each run of digits. No
// state is kept between calls.
constexpr std::int64_t kDistrictFactor = 1000000;
constexpr std::int64_t kPropertyFactor = 100;
constexpr std::int32_t kMaxProperty = 9999;
constexpr std::int32_t kMaxBuilding = 99;
// A part is read into a buffer of ten characters, one of which ends it: nine digits fit.
constexpr std::size_t kMaxPartDigits = 9;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at `pos`, as a number; pos ends after it.
std::int32_t readPart(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  const std::size_t digits = pos - start;
  if (digits == 0) throw EConvertError("'' не е валидна цяла стойност");
  if (digits > kMaxPartDigits)
    throw ERangeError(
        semantic::format("Частта '%.*s' на номера е твърде дълга", static_cast<int>(digits), text.data() + start));
  // At most nine digits get here, so the value cannot pass 999999999 and fits 32 bits.
  std::int32_t value = 0;
  for (std::size_t i = start; i < pos; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::uint8_t GetImotKind(const TSDImotBaseData& n) {
  if (n.identa != 0 && (n.identn != 0 || n.identi != 0)) return kSelfContained;
  if (n.identn != 0 && n.identa == 0) return kBuilding;
  if (n.identi != 0 && n.identn == 0) return kLand;
  if (n.identm != 0) return kDistrictOnly;
  return kInvalid;
}

std::string ImotNumberToStr(const TSDImotBaseData& n) {
  switch (GetImotKind(n)) {
    case kLand: return semantic::format("%d.%d", n.identm, n.identi);
    case kBuilding: return semantic::format("%d.%d.%d", n.identm, n.identi, n.identn);
    case kSelfContained: return semantic::format("%d.%d.%d.%d", n.identm, n.identi, n.identn, n.identa);
    case kDistrictOnly: return semantic::format("%d", n.identm);
    default: return {};
  }
}

std::string GetImotKindName(const TSDImotBaseData& n) {
  switch (GetImotKind(n)) {
    case kLand: return "Поземлен имот";
    case kBuilding: return "Сграда";
    case kSelfContained: return "Самостоятелен обект в сграда";
    default: return {};
  }
}

bool ParseImotNumber(std::string_view text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                     std::int32_t& object) {
  // Parts absent from the text stay 0. If a later part throws, the earlier ones keep what was
  // read.
  district = property = building = object = 0;
  std::size_t pos = 0;
  while (pos < text.size() && !isDigit(text[pos])) ++pos;
  if (pos == text.size()) return false;
  std::int32_t* parts[] = {&district, &property, &building, &object};
  for (std::size_t part = 0; part < 4; ++part) {
    *parts[part] = readPart(text, pos);
    if (part == 3) break;
    // Skips to the next dot, so "12a.345" gives 12 and 345.
    pos = text.find('.', pos);
    if (pos == std::string_view::npos) break;
    ++pos;
  }
  return true;
}

void RaiseImotNumberEnd(std::int32_t& district, std::int32_t& property, std::int32_t& building, std::int32_t& object) {
  // The first zero part decides: 12.345 becomes 12.346, and the range from one up to the other
  // takes in 12.345.2.14.
  if (property == 0)
    ++district;
  else if (building == 0)
    ++property;
  else if (object == 0)
    ++building;
  else
    ++object;
}

std::optional<std::int64_t> PackImotNumber(std::int32_t district, std::int32_t property, std::int32_t building) {
  if (district < 0 || property < 0 || property > kMaxProperty || building < 0 || building > kMaxBuilding)
    return std::nullopt;
  // The factors are 64-bit, so a large district does not overflow. 12.345.2 gives 12000000 + 34500
  // + 2 = 12034502.
  return district * kDistrictFactor + property * kPropertyFactor + building;
}

bool SplitImotNumber(std::int64_t packed, std::int32_t& district, std::int32_t& property, std::int32_t& building) {
  // Checked before the narrowing cast below, which would otherwise cut a large district.
  if (packed < 0 || packed / kDistrictFactor > INT32_MAX) return false;
  building = static_cast<std::int32_t>(packed % kPropertyFactor);
  const std::int64_t rest = packed / kPropertyFactor;
  // For 12034502 the building is 2 and rest is 120345; modulo 10000 gives property 345, and
  // division gives district 12.
  property = static_cast<std::int32_t>(rest % (kDistrictFactor / kPropertyFactor));
  district = static_cast<std::int32_t>(rest / (kDistrictFactor / kPropertyFactor));
  return true;
}

}  // namespace ImotNumber
