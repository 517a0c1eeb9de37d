// The number of a new property as the number dialog asks it: which parts a polygon type asks, the
// next free number it proposes from the properties added last, and whether a number is taken.
// Plain logic over the properties table, without the dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <string>

#include "app/core/semantic/common/semantic_sql.h"

class CSDImoti;
struct TSDImotBaseData;
namespace db {
class Database;
}

// The parts in the dialog's order: district, property, building, self-contained object.
enum TImotNumberPart { kPartRaion, kPartImot, kPartSgrada, kPartAp, kImotNumberPartCount };

// The largest value each part's edit can hold (4, 4, 3 and 3 digits).
inline constexpr std::array<std::int32_t, kImotNumberPartCount> kImotPartLimits = {9999, 9999, 999, 999};

// A number of four parts kept in one table beside its EKNM: the table, the parts' columns in
// their order and the largest value of each.
using FourParts = std::array<std::int32_t, kImotNumberPartCount>;
struct FourPartNumber {
  const char* table;
  std::array<const char*, kImotNumberPartCount> columns;
  FourParts limits;
};
// The parts of the row added last (the largest ID) among those `where` (" WHERE ..." or empty)
// selects; none for no row.
std::optional<FourParts> ReadLastParts(db::Database& database, const FourPartNumber& number, const std::string& where,
                                       const semantic::SqlParams& params);
// The first value of part `free` from `from` on, up to its limit, for which the number made of
// `fixed` (the parts before `free`) with that value and zeros after it is not taken.
std::optional<std::int32_t> FirstFreePart(db::Database& database, const FourPartNumber& number, std::int32_t ekatte,
                                          const FourParts& fixed, int free, std::int32_t from);

struct TImotNumberAsk {
  std::array<bool, kImotNumberPartCount> asked{true, true, true, true};
  bool copyPrava = false;  // "Копиране на правата от имота" is offered
};

// What a polygon of the type asks; `inFloorScheme` for an apartment marker of a floor scheme.
TImotNumberAsk AskedNumberParts(int polygonType, bool inFloorScheme);

// A proposal per part; an empty one leaves its edit as it is.
using TImotNumberProposal = std::array<std::optional<std::int32_t>, kImotNumberPartCount>;

// The proposal for the asked parts from the property added last (the largest ID) of the table:
// its parts, or for a district (type 3), a land property (type 2 outside a floor scheme) and a
// building (type 1) the first free number after its own. In a floor scheme (`schemeBuilding` the
// building's ID) an apartment marker (type 2) gets the building's number and the first free
// object after the building's object added last. A free-number walk that passes the part's limit
// proposes nothing for that part. An empty table proposes nothing; failures propose nothing more.
TImotNumberProposal ProposeNumber(CSDImoti& imoti, std::int32_t ekatte, int polygonType, const TImotNumberAsk& ask,
                                  std::optional<std::int32_t> schemeBuilding);

// Whether the number (with its EKATTE) names a property: the unique number index.
bool NumberExists(CSDImoti& imoti, const TSDImotBaseData& number);
