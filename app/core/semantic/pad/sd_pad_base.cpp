// Writing and querying the PAD tables.
#include "app/core/semantic/pad/sd_pad_base.h"

#include "app/core/semantic/common/sd_base.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

CSDPadBase::CSDPadBase(CSDBase* owner, std::string tableName) : CSDCadBase(owner, std::move(tableName)) {}

template <class Body>
auto CSDPadBase::guarded(Body&& body, const Failure& failure, KeyViolation keyViolation) {
  db::Table& t = Table();
  auto cancelPending = [&t] {
    if (t.state() == db::DataSetState::Insert || t.state() == db::DataSetState::Edit) t.cancel();
  };
  try {
    return body(t);
  } catch (const db::DbEngineError& error) {
    cancelPending();
    if (keyViolation != nullptr && error.firstCode() == db::engine_code::kKeyViolation) keyViolation();
    throw ESemanticData(failure(error.what()));
  } catch (...) {
    // A required column left empty and the like: the row is dropped too, so that the table
    // stays usable for the next row of the import.
    cancelPending();
    throw;
  }
}

std::int32_t CSDPadBase::AddRow(const Writer& write, const Failure& failure, KeyViolation keyViolation, bool readId) {
  Open();
  return guarded(
      [&](db::Table& t) {
        t.append();
        write(t);
        t.post();
        return readId ? static_cast<std::int32_t>(t.fieldByName("ID").asInt()) : 0;
      },
      failure, keyViolation);
}

void CSDPadBase::EditRow(std::int32_t id, const Writer& write, const std::string& notFound, const Failure& failure,
                         KeyViolation keyViolation, bool alwaysSearch) {
  Open();
  db::Table& t = Table();
  const bool current = !alwaysSearch && !t.eof() && !t.bof() && t.fieldByName("ID").asInt() == id;
  if (!current) {
    t.setIndexName("");
    if (!t.findKey({id})) throw ESemanticData(notFound);
  }
  guarded(
      [&](db::Table& table) {
        table.edit();
        write(table);
        table.post();
        return 0;
      },
      failure, keyViolation);
}

std::unique_ptr<db::Query> CSDPadBase::OpenQuery(const std::string& sql, const Params& params) {
  Open();
  try {
    // On the folder, not the alias: the caller's list outlives a close of the PAD database.
    auto query = std::make_unique<db::Query>(db::Database::open(Owner()->Folder), sql);
    for (const auto& [name, value] : params) query->param(name) = value;
    query->open();
    return query;
  } catch (const std::exception&) {
    return nullptr;
  }
}
