// The ownerships of apartments in the PAD side database (table AP_OWN): one row per apartment and
// person, only ever added.
#pragma once

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"
#include "app/core/semantic/pad/sd_pad_im_owners.h"

class CSDPadApOwners : public CSDPadBase {
public:
  explicit CSDPadApOwners(CSDBase* owner) : CSDPadBase(owner, "AP_OWN") {}

  void AddOwner(const TSDPadApOwnerData& data);
};
