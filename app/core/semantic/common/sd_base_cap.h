// The semantic database of the layer kinds that have no registers: every hook does nothing.
#pragma once

#include "app/core/semantic/common/sd_base.h"

class CSDBase_Cap : public CSDBase {
public:
  CSDBase_Cap() : CSDBase(kNone, nullptr) {}
  void CreateNew() override {}
  void CheckStructure(const std::string&) override {}
};
