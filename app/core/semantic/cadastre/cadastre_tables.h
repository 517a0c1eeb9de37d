// The fifteen tables of a cadastre semantic database: every column with its type, size and required
// flag, and every index, in creation order. Creation and the upgrade of an older database read
// their structure from here only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/semantic/common/table_def.h"

namespace semantic {

// IMOTI, DOCS, Izdateli, Mestnosti, Ulici, OGR, SERVITUTI, Persons, PRAVA, HISTORY, GORIMOTI,
// IMOTKATEG, GEOSETS, Floors, Zapovedi.
const std::vector<TableDef>& cadastreTables();
const TableDef& cadastreTable(std::string_view name);  // by name, any case; std::out_of_range

// createTables and checkStructure (cadastre_structure.h) on the cadastre tables.
void createCadastreTables(const std::string& folder);
void checkCadastreStructure(const std::string& folder);

}  // namespace semantic
