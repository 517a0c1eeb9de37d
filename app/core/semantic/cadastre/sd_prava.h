// The rights of a cadastre database (table PRAVA): which owner holds which kind of right on which
// property, on the strength of which registration document, from when to when and for which ideal
// part. Before a right is added or changed it is tested against the other rights of the same
// property and kind that overlap it in time: co-ownership, conflict, or ideal parts above one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

namespace db {
class Query;
}

class ESDPravoKeyViolation : public ESemanticData {
public:
  ESDPravoKeyViolation() : ESemanticData("Вече съществува право на този собственик върху този имот с този документ.") {}
};

class CSDPrava : public CSDCadBase {
public:
  // Results of the test of a right.
  enum TestResult : std::uint8_t {
    kNoOverlap = 0,    // no other right of the kind overlaps (or a project right)
    kCoOwnership = 1,  // the ideal parts add up to at most one and the tolerance
    kConflict = 2,     // an overlapping right, or the tested one, has no ideal part
    kPartsExceed = 3,  // the ideal parts add up to more than one and the tolerance
  };
  // A set of accepted results: bit n for result n.
  static constexpr std::uint8_t Accept(TestResult r) { return static_cast<std::uint8_t>(1u << r); }
  static constexpr std::uint8_t kAcceptAll = 0x0F;
  // How far the ideal parts may exceed one and still be co-ownership.
  static constexpr double kPartTolerance = 0.05;

  explicit CSDPrava(CSDBase* owner) : CSDCadBase(owner, "PRAVA") {}

  // A stored overlapping right, or an edited right, with the denominator 0 raises ESemanticData.
  std::uint8_t CheckNewPravo(const TSDPravoData& data);
  std::uint8_t CheckEditedPravo(std::int32_t id, const TSDPravoData& data);

  // `tested`, when given, receives the result of the test of the added right.
  std::int32_t AddPravo(const TSDPravoData& data, std::uint8_t accepted, std::uint8_t* tested = nullptr);
  // With `keepNulls` (a sheet's save of what the user changed) a null column stays null where the
  // record brings back what it reads as.
  void EditPravo(std::int32_t id, const TSDPravoData& data, std::uint8_t accepted, bool keepNulls = false);
  void GetPravo(std::int32_t id, TSDPravoData& data);
  // The right of that owner over that property under that document (the table's key); 0 for none.
  std::int32_t FindPravo(std::uint32_t imotId, std::int32_t personId, std::int32_t regdoc);
  // The right and its registration document when nothing else uses it, in one transaction.
  void DeletePravo(std::int32_t id);
  // Every right of the property and their registration documents that nothing else uses
  // afterwards, in one transaction.
  void DeletePravaOfImot(std::uint32_t imotId);

  // The property's rights with owner and registration document, by kind of right, then date;
  // a failure raises ESemanticData.
  std::unique_ptr<db::Query> QueryPravaOfImot(std::uint32_t imotId);
  std::unique_ptr<db::Query> QueryPravaOfImotByType(std::uint32_t imotId, std::int32_t pravotype);
  // The same columns for every right of the property that the test of a new right counts, also one
  // whose owner or document row is missing (those columns null).
  std::unique_ptr<db::Query> QueryAllPravaOfImot(std::uint32_t imotId);
  // person_id, RegDate, PravoType and PersonName of the property's rights, in the same order.
  std::unique_ptr<db::Query> QueryOwnersOfImot(std::uint32_t imotId);

private:
  std::uint8_t check(const TSDPravoData& data, std::optional<std::int32_t> editedId);
  std::unique_ptr<db::Query> listOfImot(std::string sql, std::uint32_t imotId, std::optional<std::int32_t> pravotype);
};
