// Proposals of the number dialog. The free-number walks read the taken numbers of the range in
// one statement instead of one search per candidate: a full district is 9 999 candidates.
#include "app/gui/semantic/cadastre/imot_number_proposal.h"

#include <set>
#include <string>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/query.h"

// The functions below index `columns`, `limits` and a FourParts value with the same
// TImotNumberPart number. The columns therefore have to stand in the order of that enum, or a part
// would be read from one column and checked against the limit of another.
const FourPartNumber kImotNumberColumns = {"IMOTI", {"IDENTM", "IDENTI", "IDENTN", "IDENTA"}, kImotPartLimits};

// The table, the column names and `where` go into the statement as text, so the callers here pass
// literals for them and hand values over as named parameters.
std::optional<FourParts> ReadLastParts(db::Database& database, const FourPartNumber& number, const std::string& where,
                                       const semantic::SqlParams& params) {
  const auto& c = number.columns;
  const auto rows = semantic::openSelect(database,
                                         std::string("SELECT ") + c[0] + ", " + c[1] + ", " + c[2] + ", " + c[3] +
                                             " FROM " + number.table + where + " ORDER BY ID DESC LIMIT 1",
                                         params);
  if (rows->isEmpty()) return std::nullopt;
  FourParts parts{};
  // The columns were selected in enum order, so result field p is part p.
  for (int p = 0; p < kImotNumberPartCount; ++p) parts[p] = static_cast<std::int32_t>(rows->field(p).asInt());
  return parts;
}

// Reads the taken values of the part at once and then walks upward in memory to the first gap. For
// example, with `free` = kPartImot, a district of 12 and `from` = 8, the statement asks IDENTM =
// 12, IDENTN = 0, IDENTA = 0 and IDENTI between 8 and 9999. If 8, 9 and 11 come back, the result
// is 10. Entries of `fixed` at or after `free` are ignored.
std::optional<std::int32_t> FirstFreePart(db::Database& database, const FourPartNumber& number, std::int32_t ekatte,
                                          const FourParts& fixed, int free, std::int32_t from) {
  const std::int32_t limit = number.limits[free];
  // Zero marks a part the number does not have, so numbering starts at 1.
  if (from < 1) from = 1;
  // A last value of 9999 gives `from` = 10000 and ends here. The walk does not turn back to gaps
  // below its start.
  if (from > limit) return std::nullopt;
  std::string sql = std::string("SELECT ") + number.columns[free] + " FROM " + number.table + " WHERE EKNM = :e AND " +
                    number.columns[free] + " BETWEEN :lo AND :hi";
  semantic::SqlParams params = {{"e", ekatte}, {"lo", from}, {"hi", limit}};
  for (int p = 0; p < kImotNumberPartCount; ++p) {
    if (p == free) continue;
    const std::string name = "p" + std::to_string(p);
    sql += std::string(" AND ") + number.columns[p] + " = :" + name;
    params.emplace_back(name, p < free ? fixed[p] : 0);
  }
  std::set<std::int64_t> taken;
  for (const std::int64_t value : semantic::selectInts(database, sql, params)) taken.insert(value);
  for (std::int32_t n = from; n <= limit; ++n)
    if (!taken.count(n)) return n;
  return std::nullopt;
}

namespace {

using Parts = FourParts;

std::optional<Parts> ReadParts(db::Database& database, const std::string& where, const semantic::SqlParams& params) {
  return ReadLastParts(database, kImotNumberColumns, where, params);
}

std::optional<std::int32_t> FirstFree(db::Database& database, std::int32_t ekatte, const Parts& fixed, int free,
                                      std::int32_t from) {
  return FirstFreePart(database, kImotNumberColumns, ekatte, fixed, free, from);
}

}  // namespace

// `ask` starts with the four parts asked and no copying of rights, and the cases narrow that. An
// unlisted polygon type keeps this start.
TImotNumberAsk AskedNumberParts(int polygonType, bool inFloorScheme) {
  TImotNumberAsk ask;
  auto& a = ask.asked;
  switch (polygonType) {
    case CadastrePrimitive::kBuilding:
      a = {true, true, true, false};
      ask.copyPrava = true;
      break;
    case CadastrePrimitive::kLand:
      // In a floor scheme the default stands, so the four parts are asked.
      if (!inFloorScheme) a = {true, true, false, false};
      ask.copyPrava = inFloorScheme;
      break;
    case CadastrePrimitive::kDistrict:
      // The array type is spelled out because the branches of a conditional expression cannot be
      // bare braced lists.
      a = inFloorScheme ? std::array<bool, kImotNumberPartCount>{true, false, true, true}
                        : std::array<bool, kImotNumberPartCount>{true, false, false, false};
      ask.copyPrava = inFloorScheme;
      break;
    default: break;
  }
  return ask;
}

// Fills the proposal in steps, so an exception part way returns the parts already set.
TImotNumberProposal ProposeNumber(CSDImoti& imoti, std::int32_t ekatte, int polygonType, const TImotNumberAsk& ask,
                                  std::optional<std::int32_t> schemeBuilding) {
  TImotNumberProposal proposal;
  try {
    imoti.Open();
    db::Database& database = *imoti.Owner()->Database;
    const std::optional<Parts> last = ReadParts(database, "", {});
    if (!last) return proposal;
    const bool inScheme = schemeBuilding.has_value();
    for (int p = kPartRaion; p <= kPartSgrada; ++p) {
      if (!ask.asked[p]) continue;
      const bool walks = (p == kPartRaion && polygonType == CadastrePrimitive::kDistrict) ||
                         (p == kPartImot && polygonType == CadastrePrimitive::kLand && !inScheme) ||
                         (p == kPartSgrada && polygonType == CadastrePrimitive::kBuilding);
      proposal[p] = walks ? FirstFree(database, ekatte, *last, p, (*last)[p] + 1) : std::optional((*last)[p]);
    }
    if (!ask.asked[kPartAp] || !inScheme || polygonType != CadastrePrimitive::kLand) return proposal;
    const std::optional<Parts> building = ReadParts(database, " WHERE ID = :id", {{"id", *schemeBuilding}});
    if (!building) return proposal;
    // IDENTA <> 0 leaves out the building's own row, which shares the first three parts.
    const std::optional<Parts> lastObject =
        ReadParts(database, " WHERE EKNM = :e AND IDENTM = :m AND IDENTI = :i AND IDENTN = :n AND IDENTA <> 0",
                  {{"e", ekatte},
                   {"m", (*building)[kPartRaion]},
                   {"i", (*building)[kPartImot]},
                   {"n", (*building)[kPartSgrada]}});
    // After a last object 7 the walk starts at 8, so a gap at 5 is not offered. A building without
    // objects starts at 1.
    const std::optional<std::int32_t> object =
        FirstFree(database, ekatte, *building, kPartAp, lastObject ? (*lastObject)[kPartAp] + 1 : 1);
    // Written after the last query, so a failure above leaves the values from the last row whole
    // instead of mixing them with the building's.
    for (int p = kPartRaion; p <= kPartSgrada; ++p) proposal[p] = (*building)[p];
    proposal[kPartAp] = object;
  } catch (const std::exception&) {
    // The proposal never fails the dialog: what was found so far stands.
  }
  return proposal;
}

// The ID found is dropped. Nothing is caught here, so an exception from the lookup reaches the
// caller.
bool NumberExists(CSDImoti& imoti, const TSDImotBaseData& number) {
  std::int32_t id = 0;
  return imoti.FindImotByNumber(number, id);
}
