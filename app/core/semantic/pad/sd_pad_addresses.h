// The addresses of the PAD side database (table ADDRESS); a key violation is reported like any other failure: rows
// added and rewritten by the PAD4 importer.
#pragma once

#include <cstdint>

#include "app/core/semantic/pad/pad_records.h"
#include "app/core/semantic/pad/sd_pad_base.h"

class CSDPadAddresses : public CSDPadBase {
public:
  explicit CSDPadAddresses(CSDBase* owner) : CSDPadBase(owner, "ADDRESS") {}

  // The ID of the new row.
  std::int32_t AddAddress(const TSDPadAddressData& data);
  void EditAddress(std::int32_t id, const TSDPadAddressData& data);
};
