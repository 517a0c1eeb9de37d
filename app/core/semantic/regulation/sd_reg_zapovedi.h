// The orders of a regulation plan (table DOCS of its database), by which contours come into being
// and places to be added are settled: contours name theirs in regzap, places in doc_id. An order's
// issuer is the row ID of the issuer in IZDATELI, for every writer and reader.
#pragma once

#include <cstdint>
#include <optional>

#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_base.h"

class ESDZapovedKeyViolation : public ESemanticData {
public:
  ESDZapovedKeyViolation() : ESemanticData("Вече съществува заповед с този номер.") {}
};

class CSDRegZapovedi : public CSDRegBase {
public:
  explicit CSDRegZapovedi(CSDBase* owner) : CSDRegBase(owner, "DOCS") {}

  std::int32_t AddZapoved(const TSDZapovedData& data);
  // ESemanticData "Не е намерена заповед с ID = <id>" when there is none.
  void GetZapoved(std::int32_t id, TSDZapovedData& data);
  // The order's five columns; the others stay as they are, and with `keepNulls` a null column too
  // where the record brings back what it reads as.
  void EditZapoved(std::int32_t id, const TSDZapovedData& data, bool keepNulls = false);
  // The order of a sheet written: the order of that ID rewritten, what the user left keeping its
  // nulls, or for ID 0 a new one; without an order nothing is written. The order's ID, that ID
  // again without an order. Failures pass on.
  std::int32_t SaveZapoved(std::int32_t id, const std::optional<TSDZapovedData>& order);
};

// A contour takes its order: the order's ID and, where an order was written, the order's date as
// the contour's own, the date by which the contour came into being.
void AssignOrder(TSDRegConturiData& contour, std::int32_t orderId, const std::optional<TSDZapovedData>& order);
