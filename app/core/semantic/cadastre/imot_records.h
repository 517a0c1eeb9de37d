// The cadastral number of a property and the plain records through which property data cross
// between the properties table and the rest of the program. A record never holds the row's ID or
// its primitive's gr_id.
#pragma once

#include <cstdint>
#include <string>

#include "utils/missing_values.h"
#include "utils/state_val.h"

// Stands for "no locality" / "no street" in a record; written as an empty column, read back as 0.
inline constexpr std::int32_t kNoDictionaryEntry = kMissingInt;
// An exchange file's dictionary code as a record holds it: the code 0 names no entry.
inline std::int32_t DictionaryEntry(std::int32_t id) { return id != 0 ? id : kNoDictionaryEntry; }

// The number (EKATTE, district, property, building, self-contained object) with the polygon's area.
struct TSDImotBaseData {
  std::int32_t eknm = 0;
  std::int32_t identm = 0;
  std::int32_t identi = 0;
  std::int32_t identn = 0;  // 0 for a land property
  std::int32_t identa = 0;  // 0 for land properties and buildings
  std::int32_t pgtype = 0;  // polygon type the number was made for; the table leaves it alone
  double grarea = 0;
};

using OptionalDate = PartVals::StateVal<double>;  // a day number, empty = null column
using OptionalInt = PartVals::StateVal<std::int32_t>;
using OptionalDouble = PartVals::StateVal<double>;

struct TSDImotCommonData : TSDImotBaseData {
  std::int32_t mestnost = 0;  // kNoDictionaryEntry: none
  std::int32_t ulic = 0;      // kNoDictionaryEntry: none
  std::string addrnum;
  std::string addrblok;
  std::string addrvhod;
  std::int32_t addret = 0;
  std::string addrap;
  std::int32_t vids = 0;
  double docarea = 0;
  std::string comment;
  std::string oldident;
  OptionalDate regdate;
  OptionalDate enddate;
};

// Land property.
struct TSDImotPozemlenData : TSDImotCommonData {
  std::int32_t vidt = 0;
  std::int32_t vidt_n14 = 0;
  std::int32_t ntp = 0;
  std::int32_t ntp_n14 = 0;
  std::int32_t kat = 0;
  std::int32_t wtype = 0;
  std::int32_t zakon = 0;
  PartVals::StateVal<bool> vavod;  // empty: not stated
  std::int32_t regdoc = 0;         // the order (Zapovedi) that registered the property; 0 for none
  OptionalInt kvartal;
  OptionalInt parcel;
};

// Building.
struct TSDImotSgradaData : TSDImotCommonData {
  std::int32_t constr = 0;
  std::int32_t func = 0;
  std::int32_t func_n14 = 0;
  double god = 0;  // year of construction, as a date
  std::int32_t et = 0;
  std::int32_t et1 = 0;
  std::int32_t brpom = 0;
  std::int32_t legal = 0;
  std::int32_t legalzap = 0;
};

// Self-contained object in a building.
struct TSDImotApData : TSDImotCommonData {
  std::int32_t prednaz = 0;
  std::int32_t bret = 0;
};
