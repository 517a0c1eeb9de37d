// Opening, creating and checking the PAD side database.
#include "app/core/semantic/pad/sd_pad.h"

#include <filesystem>

#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/pad/pad_tables.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"

CSDPad::CSDPad(CSDReportServicesImp* reportServices) : CSDBase(kNone, reportServices) {}

CSDPad::~CSDPad() { closeTables(); }

void CSDPad::Open(const std::string& folder, int number) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) available_ = true;
  Number = number;
  Connect(folder, kPadAliasPrefix + std::to_string(number));
}

void CSDPad::closeTables() {
  for (CSDPadBase* table : std::initializer_list<CSDPadBase*>{&Izdateli, &Ulici, &Addresses, &Imoti, &Sgradi, &Aparts,
                                                              &Persons, &ImOwners, &ApOwners})
    table->Close();
}

void CSDPad::Close() {
  closeTables();
  CSDBase::Close();
}

void CSDPad::CreateNew() {
  // Existing tables are checked exclusively: this object's own cursors must not hold them.
  closeTables();
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(Folder, ec) && !std::filesystem::create_directory(Folder, ec))
      throw ESemanticData("Грешка при създаване на директорията на PAD базата данни.");
    auto database = db::Database::open(Folder);
    // The table file first, so that every table is made inside one transaction.
    database->connection().createHandle();
    database->begin();
    try {
      for (const semantic::TableDef& table : semantic::padTables()) semantic::checkTable(*database, table, true);
      database->commit();
    } catch (...) {
      database->rollback();
      throw;
    }
  } catch (const std::exception& error) {
    throw ESemanticData::Fmt("Грешка при създаване на нова семантична БД '%s': %s", Folder.c_str(), error.what());
  }
  available_ = true;
}

std::vector<semantic::TableDef> CSDPad::RequiredTableDefs() const {
  return semantic::requiredTables(semantic::padTables());
}

void CSDPad::CheckStructure(const std::string& folder) {
  closeTables();
  auto database = db::Database::open(folder);
  for (const semantic::TableDef& table : semantic::padTables()) semantic::checkTable(*database, table, false);
}
