// The nine tables of the PAD side database (the address and ownership register of PAD4 files):
// every column with its kind, size and required flag, and the one primary index of each, in
// creation order. Creation and the check of an older folder read their structure from here only.
#pragma once

#include <vector>

#include "app/core/semantic/common/table_def.h"

namespace semantic {

// IZDATELI, ULIC, ADDRESS, IMOTI, SGRADI, APARTS, PERSONS, IM_OWN, AP_OWN.
const std::vector<TableDef>& padTables();

}  // namespace semantic
