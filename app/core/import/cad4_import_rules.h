// The rules of the CAD4 import that need no map: the cadastral identifier of a row, and how the
// columns of the property tables become fields (the reader's missing values as 0 or null).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "formatbank/fbank_typedefs.h"

class CSDPodotdeli;
class CSDPrava;
struct TSDPodotdelData;

namespace cad4_rules {

// Two to four dotted decimal parts, leading non-digits skipped, anything between a part and the
// next dot ignored; parts the text does not reach are 0. False when the text has no digit, or a
// part it reaches has no digit, more than 10 digits or a value beyond 32 bits.
bool ParseImotIdent(std::string_view text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                    std::int32_t& object);

// The reader's missing integer (or real) as 0.
std::int32_t IntOrZero(int value);
double RealOrZero(double value);
// The reader's missing values as null.
OptionalInt IntOrNull(int value);
OptionalDouble RealOrNull(double value);
OptionalDate DateOrNull(formatbank::TDateTime value);
// A whole decimal text (blanks around it allowed) as a number; null otherwise.
OptionalInt WholeNumber(std::string_view text);
// A Roman numeral; null for an empty text or one that is not a numeral.
OptionalInt RomanNumber(std::string_view text);
// 1 January of the year as a day number; 0 for a missing year or one that makes no date.
double YearDate(int year);
// An address number: "0" stands for none.
std::string AddressNumber(std::string text);
// A text of the file in the MIK code page, converted.
std::string FromMik(std::string text);
// A right of the file is a project owner's when it has neither a beginning nor an end of validity.
bool ProjectRight(formatbank::TDateTime begin, formatbank::TDateTime end);
// The ideal part of a right: numerator and denominator, each null for the reader's missing value.
void SetIdealPart(int numerator, double denominator, TSDPravoData& record);

// The self-contained object `object` of a building that a right names before any row of its own:
// the building's number, address and areas. The building's old number, remarks, kind of ownership
// and days are the building's, not the object's.
TSDImotApData ObjectOfBuilding(const TSDImotCommonData& building, std::int32_t object);
// A right of an imported register, co-ownership and conflict accepted: the register has it so.
// A conflict is kept with the warning left in `warning` (emptied otherwise). Its ID.
// The columns of a sub-compartment row: DL and PODOTDEL converted and trimmed (a blank one as the
// placeholder's blank), the six classifier numbers (VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID)
// and the four measures (WASR, WISO, DIAM, ZAPAS, whole numbers in the file) null where missing.
// DOCAREA is the caller's.
void SubCompartment(const std::string& dl, int otdel, const std::string& podotdel, const int (&numbers)[6],
                    const int (&measures)[4], TSDPodotdelData& record);
// The record over the row `id` (added for the polygon `info` when `id` is 0), keeping the area
// the row has: a file gives none.
void RewriteSubCompartment(CSDPodotdeli& podotdeli, std::int32_t& id, std::int32_t info, TSDPodotdelData& record);
// The rights an import run has written, by their table: a second row of one file stating a right
// the run wrote already is refused as a double, not written over the first.
using RightsOfRun = std::set<std::pair<const CSDPrava*, std::int32_t>>;
// A right of a file, accepting co-ownership and conflict; the register's right of the same owner,
// property and document held before the run is rewritten, not doubled, the columns the file does
// not carry taken from it by `keep` (when given). `warning` names a conflict.
using KeepHeldRight = std::function<void(TSDPravoData& record, const TSDPravoData& held)>;
std::int32_t AddImportedRight(CSDPrava& prava, const TSDPravoData& record, const std::string& person,
                              const std::string& number, RightsOfRun& written, std::string& warning,
                              const KeepHeldRight& keep = {});

}  // namespace cad4_rules
