// The links between property records of a cadastre database (table HISTORY): the property IMOT_ID1
// and the property IMOT_ID2 are connected by a kind of link, at most one row per pair.
#pragma once

#include <cstdint>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

class ESDHistoryKeyViolation : public ESemanticData {
public:
  ESDHistoryKeyViolation() : ESemanticData("Вече съществува исторически запис с тези номера на имоти.") {}
};

class CSDHistory : public CSDCadBase {
public:
  explicit CSDHistory(CSDBase* owner) : CSDCadBase(owner, "HISTORY") {}

  // Adds the link, replacing an earlier row of the same pair, in one transaction: a failure
  // leaves the earlier link in place.
  std::int32_t AddHistory(const TSDHistoryData& data);
};
