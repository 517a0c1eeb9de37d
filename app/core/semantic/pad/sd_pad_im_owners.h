// The ownerships of properties in the PAD side database (table IM_OWN): one row per property and
// person, only ever added.
#pragma once

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

// The same property and person twice (and the same apartment and person twice).
class ESDPadOwnerKeyViolation : public ESemanticData {
public:
  ESDPadOwnerKeyViolation() : ESemanticData("Вече съществува такъв собственик за този имот.") {}
};

class CSDPadImOwners : public CSDPadBase {
public:
  explicit CSDPadImOwners(CSDBase* owner) : CSDPadBase(owner, "IM_OWN") {}

  void AddOwner(const TSDPadImOwnerData& data);
};
