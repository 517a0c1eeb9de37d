// The two tables of a forestry semantic database, PODOTDELI (the forest sub-compartments, one per
// polygon of the layer) and GEOSETS (its geodetic points), their creation in a new folder and the
// upgrade of a folder made by an older version.
#pragma once

#include <string>
#include <vector>

#include "app/core/semantic/common/table_def.h"

namespace semantic {

// PODOTDELI, then GEOSETS; the upgrade makes either when it is missing.
const std::vector<TableDef>& forestryTables();

// createTables on the forestry tables.
void createForestryTables(const std::string& folder);

// Makes the folder when missing, then checkStructure on the forestry tables: a missing table is
// made (failure: "Грешка при създаване на таблица Подотдели|Geosets. БД '<folder>': ..."), an
// existing one gets the columns and indexes it lacks, whole or not at all; a table in use
// elsewhere fails the check, as does a column that cannot be added.
void checkForestryStructure(const std::string& folder);

}  // namespace semantic
