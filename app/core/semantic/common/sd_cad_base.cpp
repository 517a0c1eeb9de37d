// Open on first use for the cadastre table objects.
#include "app/core/semantic/common/sd_cad_base.h"

#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

// Keeps one table and one query for an owning database and binds them late. The table starts
// without a database; Open compares the owner's current handle with the last bound one and rebinds
// both only when they differ, so it can run before each operation. Query() throws until an Open
// has created the query, and AppendRow expects the table to be open already.
CSDCadBase::CSDCadBase(CSDBase* owner, std::string tableName)
    : owner_(owner), tableName_(std::move(tableName)), table_(std::make_unique<db::Table>(nullptr, tableName_)) {}

CSDCadBase::~CSDCadBase() { closeQuietly(); }

void CSDCadBase::closeQuietly() noexcept {
  try {
    table_->close();
    if (query_) query_->close();
  } catch (...) {
    // Closing must not fail: a table that will not close is closed by the disconnect anyway.
  }
}

void CSDCadBase::Close() { closeQuietly(); }

void CSDCadBase::Open() {
  try {
    if (!owner_->Database) throw ESemanticData("базата данни не е отворена");
    if (bound_ != owner_->Database.get()) {
      table_->close();
      table_->setDatabase(owner_->Database);
      query_ = std::make_unique<db::Query>(owner_->Database);
      bound_ = owner_->Database.get();
    }
    if (!table_->isOpen()) table_->open();
  } catch (...) {
    semantic::rethrowWrapped(
        semantic::format("Грешка при отварянето на семантичната БД '%s': ", owner_->Folder.c_str()),
        semantic::SemanticFailure::Wrapped);
  }
}

db::Query& CSDCadBase::Query() {
  if (!query_) throw ESemanticData("Грешка при достъп до семантичната БД: таблицата не е отворена");
  return *query_;
}

std::int32_t CSDCadBase::AppendRow(const std::function<void(db::Table&)>& write) {
  db::Table& t = *table_;
  try {
    t.append();
    write(t);
    t.post();
    // The posted row is still the current one, so its ID can be read here.
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  } catch (...) {
    // Cancels only while the insert is pending; the original exception then travels on, so callers
    // can still recognise a key violation.
    if (t.state() == db::DataSetState::Insert) t.cancel();
    throw;
  }
}
