// The six tables of a regulation-plan database: contours, assignments of properties to them,
// places to be added, documents, issuers and geodetic points, with every column and index. Creation
// and the upgrade of an older database read their structure from here only.
#pragma once

#include <string_view>
#include <vector>

#include "app/core/semantic/common/table_def.h"

namespace semantic {

// RegConturi, RegOtrejdania, RegPriMesta, DOCS, IZDATELI, GEOSETS. An older database without
// RegConturi is refused by the upgrade; the others are made when missing.
const std::vector<TableDef>& regulationTables();
const TableDef& regulationTable(std::string_view name);  // by name, any case; std::out_of_range

}  // namespace semantic
