// The base of the regulation table objects: the rules of the cadastre's table objects hold for them
// unchanged (the owner database, one table and one query bound to its alias, opened on first use).
#pragma once

#include "app/core/semantic/common/sd_cad_base.h"

using CSDRegBase = CSDCadBase;
