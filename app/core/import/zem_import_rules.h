// The rules of the ZEM import that need no map: how the columns of the document, right,
// restriction and property tables of a ZEM file become fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "formatbank/fbank_typedefs.h"

namespace zem_rules {

// DOCVID as the document type: a whole number (0 for any other text), the codes 11 to 100 lowered
// by ten to the kinds 1 to 90 they were written for.
std::int32_t DocumentType(const std::string& docvid);
// The right type of a contract by its document's type: 10 for 501, 7 for 502, else 0.
std::int32_t ContractType(std::int32_t documentType);
bool IsContractDocument(std::int32_t documentType);
// RESTRICTIONS TYPE 1 to 4 as the right types 11 to 14, 0 for any other.
std::int32_t RestrictionType(int type);
// The TYPE that RestrictionType reads as the right type: 1 to 4 for 11 to 14, a blank (the missing
// value) for 0; none for a type that no TYPE gives.
std::optional<int> RestrictionTypeCode(std::int32_t rightType);
// The end of a restriction SROK whole years after its registration, same month and day (SROK 0
// when it is no number); null for an empty SROK or a day the calendar lacks.
OptionalDate EndAfterYears(formatbank::TDateTime registered, const std::string& srok);
// The SROK that EndAfterYears reads back as `end`: empty for no end, else the whole years from the
// registration, as the column's three characters hold them; none for an end no SROK gives.
std::optional<std::string> TermOfEnd(formatbank::TDateTime registered, const OptionalDate& end);
// The ideal part of an ownership: DOCI1/DOCI2, no numerator for a missing DOCI1 and no denominator
// for a missing DOCI2. A negative DOCI1 is stored as 0, and false is returned for it to be said.
bool OwnershipPart(int doci1, double doci2, TSDPravoData& record);
// An area of the file in decares as square metres; null when missing.
OptionalDouble AreaOrNull(double decares);
// STATUS of OGR: blank 0, "1" 1, "2" 2, anything else null.
OptionalInt RestrictionStatus(const std::string& status);
// ZAKON of ZEMIMOTI: a single space 1, "2" 2, otherwise the stored value.
std::int32_t Zakon(const std::string& zakon, std::int32_t stored);

}  // namespace zem_rules
