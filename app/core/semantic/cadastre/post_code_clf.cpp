// Lookups in the postal-code table.
#include "app/core/semantic/cadastre/post_code_clf.h"

#include "platform/db/database.h"
#include "platform/db/table.h"

// Finds a settlement by postal code or by EKATTE code. Both public lookups share find and differ
// only in the index searched and the column returned. The constructor only prepares the table; the
// first lookup opens it.
CPostCodeClf::CPostCodeClf(std::filesystem::path clfFolder)
    : table_(std::make_unique<db::Table>(db::Database::open(clfFolder.string()), "PCODE")) {
  table_->setReadOnly(true);
}

CPostCodeClf::~CPostCodeClf() = default;

bool CPostCodeClf::find(const char* index, int key, const char* otherColumn, int& other, std::string& name) {
  // Outside the try, so a failed open reaches the caller instead of reading as "not found".
  if (!table_->isOpen()) table_->open();
  try {
    table_->setIndexName(index);
    if (!table_->findKey({key})) return false;
    // Both fields are read before either output is assigned, so a failing NAME leaves the outputs
    // untouched.
    const int found = static_cast<int>(table_->fieldByName(otherColumn).asInt());
    std::string foundName = table_->fieldByName("NAME").asString();
    other = found;
    name = std::move(foundName);
    return true;
  } catch (const std::exception&) {
    // A table without the index or the column answers "not found".
    return false;
  }
}

bool CPostCodeClf::FindByPostCode(int postCode, int& ekatte, std::string& name) {
  return find("PCODEINDEX", postCode, "EKATTE", ekatte, name);
}

bool CPostCodeClf::FindByEkatte(int ekatte, int& postCode, std::string& name) {
  return find("EKATTEINDEX", ekatte, "POSTCODE", postCode, name);
}
