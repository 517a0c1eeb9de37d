// Creating the tables of a new semantic database and bringing those of a database made by an
// older version to the current structure, from the table definitions of each database (the
// cadastre's in cadastre_tables.h, which applies these to them).
#pragma once

#include <string>
#include <vector>

namespace db {
class Database;
}

namespace semantic {

struct TableDef;

// Brings one table to its definition while holding it exclusively, in one transaction: missing
// columns and secondary indexes are added. A missing table is made when `createMissing`, else the
// open fails with the engine's error.
void checkTable(db::Database& database, const TableDef& table, bool createMissing);

// Creates every missing table of `tables` in the folder (made when missing), all in one transaction:
// every table and index, or none. An existing table is never replaced: it keeps its rows and gets
// what it lacks, as in the upgrade. Failure: ESemanticData "Грешка при създаване на нова семантична
// БД '<folder>': ...".
void createTables(const std::string& folder, const std::vector<TableDef>& tables);

// Adds the missing columns and indexes of `tables`, in place; nothing is dropped and a second run
// changes nothing. Each table is held exclusively while it is checked, and upgraded whole or not at
// all; a table held elsewhere fails the check and is never made again. A missing table fails the
// upgrade there, except those made by the upgrade (TableDef::createdByUpgrade); their failure reads
// "Грешка при създаване на таблица <caption or name>. БД '<folder>': ...".
void checkStructure(const std::string& folder, const std::vector<TableDef>& tables);

}  // namespace semantic
