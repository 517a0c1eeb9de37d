// Creating the tables of a new cadastre database and bringing those of a database made by an
// older version to the current structure, from the definitions of cadastre_tables.h.
#pragma once

#include <string>

namespace db {
class Database;
}

namespace semantic {

struct TableDef;

// Brings one table to its definition while holding it exclusively, in one transaction: missing
// columns and secondary indexes are added. A missing table is made when `createMissing`, else the
// open fails with the engine's error.
void checkTable(db::Database& database, const TableDef& table, bool createMissing);

// Creates every missing table in the folder (made when missing). An existing table is never
// replaced: it keeps its rows and gets what it lacks, as in the upgrade. Failure: ESemanticData
// "Грешка при създаване на нова семантична БД '<folder>': ..."; of the tables after the first none is made then.
void createCadastreTables(const std::string& folder);

// Adds the missing columns and indexes, in place; nothing is dropped and a second run changes
// nothing. Each table is held exclusively while it is checked. A missing table fails the upgrade
// there, except Floors and Zapovedi, which are made.
void checkCadastreStructure(const std::string& folder);

}  // namespace semantic
