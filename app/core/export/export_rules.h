// The rules of the exported records that need no map: angles, identifiers, dates by output mode,
// the map extent and origin, the row filter of every date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/core/export/export_flags.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "utils/coordinates.h"

class TPrimitivePG;

class TLayer;

namespace export_rules {

// The user index of the entrance arrows, turned by a quarter when asked.
inline constexpr int kEntranceArrowClass = 196;

// Polygons of this type are written with the identifier "0.0" and no register.
inline constexpr int kNoIdentifierType = 4;
inline constexpr const char* kNoIdentifier = "0.0";
// The chain type of the files: the engine's own types 254 and 255 are written as 0.
inline int FileChainType(int type) { return type == 254 || type == 255 ? 0 : type; }

// A rotation in radians (counter-clockwise from the x axis) in grads of the files: 500 - r*200/pi,
// less 400 when that reaches 400.
double Grads(double radians);
// The angle of a symbol of the class; an entrance arrow is turned by pi/2 first when asked.
double SymbolGrads(double radians, int userIndex, bool rotateArrows);

// "a.b", "a.b.c" when c is not 0, "a.b.c.d" when d is not 0.
std::string MakeContourId(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
// The identifier of a regulation contour that the CAD4 import reads back to the same block and
// plot: "kv" for a plot 0, "num.kv.par" otherwise ("0.0.par" without a block). False when the
// plan number cannot be carried (it is not 0 while the block or the plot is): the identifier then
// holds the block and the plot alone.
bool RegContourId(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar, std::string& id);

// The text as a whole integer, else 0 (the number of a geodetic point from its register row).
int WholeNumber(const std::string& text);

// The number of a property in the formats that number polygons (ZEM, CAD1, CAD2): district * 1 000 000
// + property * 100 + building, in 64 bits; none when a part does not fit its place (negative,
// property above 9 999, building above 99) or the number has more than `digits` digits, since it
// would then stand for another property or not fit its column.
std::optional<std::int64_t> PropertyNumber(std::int32_t district, std::int32_t property, std::int32_t building,
                                           int digits);
// The same for a property that must be written: a number that does not fit raises an Exception
// naming the property, so that nothing is written wrapped, cut or under another property's number.
std::int64_t WrittenPropertyNumber(std::int32_t district, std::int32_t property, std::int32_t building, int digits);
// The number of a regulation contour in CAD2: plan * 100 000 000 + block * 10 000 + plot * 100 +
// sub-number, in 64 bits; none when a part does not fit its place or the number its column.
std::optional<std::int64_t> RegContourNumber(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar,
                                             std::int32_t regnn, int digits);
// The same for a contour that must be written: a number that does not fit raises an Exception
// naming the contour.
std::int64_t WrittenRegContourNumber(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar, std::int32_t regnn,
                                     int digits);

// Dates by the output mode of the layer (none: normal); the zero date is 0.
TDateTime OutputBirthDate(const LayerExportFlags* flags, TDateTime date);
TDateTime OutputDeathDate(const LayerExportFlags* flags, TDateTime date, TDateTime now);

// The extent a map of no layer gets: the point at the origin.
inline constexpr TUWindow kEmptyMapExtent{0, 0, 0, 0};
// The first window as it is, each further one widening it; on whole numbers when `integral`
// (each value truncated first, the ZEM and CAD1-CAD3 rule).
TUWindow UniteExtent(const TUWindow& extent, const TUWindow& window, bool integral);
// The origin of the written coordinates: the lower left corner truncated toward zero.
std::int32_t Origin(double coordinate);

// The row filter that shows a kind table's rows of every date, as the layer's own filter does
// for its viewing date (the session's working copies in place of their originals).
std::string AllDatesFilter(int session);
// Every kind table of the layer with that filter, the text table without labels; closing the
// layer's kind tables gives them their own filters back.
void ShowAllDates(TLayer& layer);
// Every kind table of the layer filtered again by the layer's viewing date.
void ResetKindFilters(TLayer& layer);

// The area of a formed polygon as its lines draw it: the outline less the outlines of the polygons
// nested directly in it. Taken from the geometry, not from the area the polygon keeps, which the
// nesting commands and later edits can leave wrong; none without an outline.
std::optional<double> OutlineArea(TPrimitivePG& pg);

// What a second dictionary entry under a code already written loses, as the user is told; nothing
// when it repeats the first. `kind` names the dictionary's entries ("Улица", "Местност" ...).
std::optional<std::string> DictionaryClash(const char* kind, const TSDRechnikData& first, const TSDRechnikData& second);

// The table a warning's text names at its start ("Таблица X, колона ..."), else `written`: the
// table being written when it was said.
std::string WarnedTable(const std::string& text, const std::string& written);

// The owners in the order the import registers them again: by ID, each representative right after
// the first written owner that names him (and his own representative after him). The import
// registers an owner at his row and then the representative the row names, so a file written in
// this order comes back in it. `written` tells the owners that have a row; `agent` gives the ID of
// an owner's representative, 0 for none.
template <class Written, class Agent>
std::vector<std::int32_t> OwnerRowOrder(const std::vector<std::int32_t>& ids, const Written& written,
                                        const Agent& agent) {
  std::vector<std::int32_t> order;
  std::unordered_set<std::int32_t> placed;
  for (std::int32_t id : ids) {
    for (std::int32_t next = id; next != 0 && placed.insert(next).second; next = agent(next)) {
      order.push_back(next);
      if (!written(next)) break;
    }
  }
  return order;
}

}  // namespace export_rules
