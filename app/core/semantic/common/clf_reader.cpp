// Reading a classifier table of the classifier folder.
#include "app/core/semantic/common/clf_reader.h"

#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/program_folders.h"

std::filesystem::path CClfReader::ProgramClfFolder() { return ProgramFolders::Current().ToRead("Clf"); }

CClfReader::CClfReader(std::filesystem::path clfFolder, std::string table)
    : folder_(std::move(clfFolder)), table_(std::move(table)) {
  Reconnect();
}

CClfReader::~CClfReader() = default;

void CClfReader::Reconnect() {
  query_.reset();
  if (database_) database_->disconnect();
  database_ = db::Database::open(folder_.string());
  query_ = std::make_unique<db::Query>(database_);
}

void CClfReader::BeginEnum(int type) {
  try {
    query_->setSql("SELECT nomer, clf_text FROM " + table_ + " WHERE clf_type = :t ORDER BY nomer");
    query_->param("t") = type;
    query_->open();
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при BeginEnum за класификатор %d: ", type),
                             semantic::SemanticFailure::Wrapped);
  }
}

bool CClfReader::Next(int& code, std::string& text) {
  try {
    if (!query_->isOpen() || query_->eof()) return false;
    code = static_cast<int>(query_->field(0).asInt());
    text = query_->field(1).asString();
    query_->next();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string CClfReader::GetDescr(int type, int code, bool data) {
  try {
    // A query of its own, so that a lookup in the middle of an enumeration leaves it in place.
    db::Query q(database_, "SELECT clf_text, clf_data FROM " + table_ + " WHERE clf_type = :t AND nomer = :n");
    q.param("t") = type;
    q.param("n") = code;
    q.open();
    if (q.isEmpty()) {
      if (code == 0) return {};
      throw ESemanticData::Fmt("Невалиден код %d за класификатор от тип %d", code, type);
    }
    return q.field(data ? 1 : 0).asString();
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при GetDescr за класификатор %d: ", type));
  }
}
