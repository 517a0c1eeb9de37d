// The cadastral number: its kind, its text without the EKATTE code, the parser of that text and
// the packed form (district * 1 000 000 + property * 100 + building) that imports key their
// property lookups by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/semantic/cadastre/imot_records.h"

namespace ImotNumber {

enum Kind : std::uint8_t {
  kLand = 0,
  kBuilding = 1,
  kSelfContained = 2,
  kDistrictOnly = 3,
  kInvalid = 4,
};

std::uint8_t GetImotKind(const TSDImotBaseData& number);
// "12.345", "12.345.2", "12.345.2.14", "12" by kind; empty for an invalid number.
std::string ImotNumberToStr(const TSDImotBaseData& number);
// "Поземлен имот", "Сграда", "Самостоятелен обект в сграда"; empty for kinds 3 and 4.
std::string GetImotKindName(const TSDImotBaseData& number);

// Parses the text made by ImotNumberToStr, leniently: non-digits before the first part are
// skipped and characters between a part and the next dot ignored. False when the text has no
// digit. A part of ten or more digits raises ERangeError, a part without digits (two dots in a
// row, a dot at the end) EConvertError.
bool ParseImotNumber(std::string_view text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                     std::int32_t& object);

// The first number past every number under this one, as the exclusive end of a range: a district
// grows when no property is given, else a property when no building is, else a building when no
// object is, else the object.
void RaiseImotNumberEnd(std::int32_t& district, std::int32_t& property, std::int32_t& building, std::int32_t& object);

// The packed form; empty when a part does not fit it (negative, property above 9 999, building
// above 99), since such a key would stand for another number.
std::optional<std::int64_t> PackImotNumber(std::int32_t district, std::int32_t property, std::int32_t building);
// The inverse of PackImotNumber; false for a value no number packs to (negative, or a district
// beyond 32 bits).
bool SplitImotNumber(std::int64_t packed, std::int32_t& district, std::int32_t& property, std::int32_t& building);

}  // namespace ImotNumber

// The errors of the number parser.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
