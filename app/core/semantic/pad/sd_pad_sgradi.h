// The buildings of the PAD side database (table SGRADI): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

class ESDPadSgradaKeyViolation : public ESemanticData {
public:
  ESDPadSgradaKeyViolation() : ESemanticData("Вече съществува такава сграда.") {}
};

class CSDPadSgradi : public CSDPadBase {
public:
  explicit CSDPadSgradi(CSDBase* owner) : CSDPadBase(owner, "SGRADI") {}

  // The ID of the new row.
  std::int32_t AddSgrada(const TSDPadSgradaData& data);
  void EditSgrada(std::int32_t id, const TSDPadSgradaData& data);
};
