// The document issuers of the PAD side database (table IZDATELI): rows added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

class ESDPadIzdatelKeyViolation : public ESemanticData {
public:
  ESDPadIzdatelKeyViolation() : ESemanticData("Вече съществува такъв издател.") {}
};

class CSDPadIzdateli : public CSDPadBase {
public:
  explicit CSDPadIzdateli(CSDBase* owner) : CSDPadBase(owner, "IZDATELI") {}

  // The ID of the new row.
  std::int32_t AddIzdatel(const TSDPadIzdatelData& data);
  void EditIzdatel(std::int32_t id, const TSDPadIzdatelData& data);
};
