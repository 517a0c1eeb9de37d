// The orders of a regulation plan (table DOCS of its database), by which contours come into being
// and places to be added are settled: contours name theirs in regzap, places in doc_id. An order's
// issuer is the row ID of the issuer in IZDATELI, for every writer and reader.
#pragma once

#include <cstdint>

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
};
