#include "app/core/import/zem_import_rules.h"

#include "app/core/import/cad4_import_rules.h"
#include "app/core/import/import_rules.h"
#include "formatbank/date_time.h"
#include "utils/missing_values.h"

namespace zem_rules {

namespace {

constexpr std::int32_t kLastOldDocumentType = 90, kOldDocumentShift = 10;
constexpr std::int32_t kLeaseDocument = 501, kUseDocument = 502;
constexpr std::int32_t kLeaseRight = 10, kUseRight = 7;
constexpr std::int32_t kFirstRestrictionRight = 11, kRestrictionKinds = 4;
constexpr double kSquareMetresPerDecare = 1000.0;
// The years that SROK's three characters hold.
constexpr int kFewestTermYears = -99, kMostTermYears = 999;

std::int32_t NumberOrZero(const std::string& text) {
  const OptionalInt value = cad4_rules::WholeNumber(text);
  return value.IsEmpty() ? 0 : value.Value();
}

}  // namespace

std::int32_t DocumentType(const std::string& docvid) {
  const std::int32_t type = NumberOrZero(docvid);
  // The export writes the kinds 1 to 90 shifted up by ten; undone so that a kind survives the trip.
  return type > kOldDocumentShift && type <= kLastOldDocumentType + kOldDocumentShift ? type - kOldDocumentShift : type;
}

bool IsContractDocument(std::int32_t documentType) {
  return documentType == kLeaseDocument || documentType == kUseDocument;
}

std::int32_t ContractType(std::int32_t documentType) {
  return documentType == kLeaseDocument ? kLeaseRight : documentType == kUseDocument ? kUseRight : 0;
}

std::int32_t RestrictionType(int type) {
  return type >= 1 && type <= kRestrictionKinds ? kFirstRestrictionRight + type - 1 : 0;
}

std::optional<int> RestrictionTypeCode(std::int32_t rightType) {
  if (rightType == 0) return kMissingInt;
  const std::int32_t type = rightType - kFirstRestrictionRight + 1;
  if (type < 1 || type > kRestrictionKinds) return std::nullopt;
  return type;
}

OptionalDate EndAfterYears(formatbank::TDateTime registered, const std::string& srok) {
  if (import_rules::TrimmedIdent(srok).empty()) return {};
  const formatbank::DateParts parts = formatbank::DecodeDateTime(registered);
  const auto end = formatbank::EncodeDate(parts.year + NumberOrZero(srok), parts.month, parts.day);
  return end ? OptionalDate(end->value) : OptionalDate();
}

std::optional<std::string> TermOfEnd(formatbank::TDateTime registered, const OptionalDate& end) {
  if (end.IsEmpty()) return std::string();
  const int years =
      formatbank::DecodeDateTime(formatbank::TDateTime{end.Value()}).year - formatbank::DecodeDateTime(registered).year;
  if (years < kFewestTermYears || years > kMostTermYears) return std::nullopt;
  std::string srok = std::to_string(years);
  const OptionalDate back = EndAfterYears(registered, srok);
  if (back.IsEmpty() || back.Value() != end.Value()) return std::nullopt;
  return srok;
}

bool OwnershipPart(int doci1, double doci2, TSDPravoData& record) {
  // The denominator stays as the file gives it, none for none, so that the export writes the row
  // back as it was: a numerator of 0 with it too (a part 0/2 of the register comes back so).
  record.znpart = cad4_rules::RealOrNull(doci2);
  if (doci1 == kMissingInt) {
    record.chpart = {};
    return true;
  }
  // A negative numerator is no part: 0.
  record.chpart = doci1 < 0 ? 0 : doci1;
  return doci1 >= 0;
}

OptionalDouble AreaOrNull(double decares) {
  return decares == kMissingReal ? OptionalDouble() : OptionalDouble(decares * kSquareMetresPerDecare);
}

OptionalInt RestrictionStatus(const std::string& status) {
  if (status.empty() || status == " ") return 0;
  if (status == "1") return 1;
  if (status == "2") return 2;
  return {};
}

std::int32_t Zakon(const std::string& zakon, std::int32_t stored) {
  if (zakon == " ") return 1;
  if (zakon == "2") return 2;
  return stored;
}

}  // namespace zem_rules
