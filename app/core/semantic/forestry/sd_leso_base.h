// The base of the forestry table objects: the owning forestry database, one table and one query
// bound to its alias, opened on first use, as every table object of a semantic database is.
#pragma once

#include "app/core/semantic/common/sd_cad_base.h"

class CSDLesoBase : public CSDCadBase {
public:
  using CSDCadBase::CSDCadBase;
};
