// Opening and closing a semantic database, the default hooks and the clean-up after an unfinished
// redaction.
#include "app/core/semantic/common/sd_base.h"

#include <strings.h>

#include <filesystem>

#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/db/table_schema.h"

// Ties one database object to a folder through an alias and hooks its journal to the commits made
// on that connection. Open connects first, then gives the journal the normalised folder, then
// replays abandoned redactions; the replay needs both the handle and the folder. Table objects
// register as emulators, and the replay hands each journal entry to the one whose table name
// matches. CheckDatabase works apart from this, on a handle of its own for the folder it is given.
CSDBase::CSDBase(int kind, CSDReportServicesImp* reportServices) : Kind(kind), ReportServices(reportServices) {}

CSDBase::~CSDBase() { disconnect(); }

// The commit hook captures this object, so it must go before the object dies or moves to another
// folder; left in place, a later commit on the connection would call into a journal that is gone.
// Database still points at the handle afterwards, so a non-null Database does not mean connected.
void CSDBase::disconnect() {
  if (!Database) return;
  if (Database->connected()) Database->connection().setBeforeCommit(this, nullptr);
  Database->disconnect();
}

std::string CSDBase::AliasOf(int number) { return kAliasPrefix + std::to_string(number); }

void CSDBase::Open(const std::string& folder, int number) {
  Number = number;
  Connect(folder, AliasOf(number));
  journal_.setFolder(Folder);
  recoverUnfinishedRedactions();
}

void CSDBase::Connect(const std::string& folder, const std::string& alias) {
  // Close is virtual, so a derived database can release its tables before the handle is replaced.
  // The disconnect after it covers an override that does not reach the base version.
  Close();
  disconnect();
  Folder = folder;
  // "maps" becomes "maps/" and "maps/" stays as it is.
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  db::Database::defineAlias(alias, Folder);
  Database = db::Database::open(alias);
  // The lines the redaction log holds back reach its file before the rows they name are committed.
  Database->connection().setBeforeCommit(this, [this] { journal_.flush(); });
}

std::vector<std::string> CSDBase::RequiredTables() const {
  std::vector<std::string> names;
  for (const semantic::TableDef& table : RequiredTableDefs()) names.push_back(table.name);
  return names;
}

void CSDBase::CheckDatabase(const std::string& folder, bool fields) const {
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined is reported as a missing folder
  // instead of raising a filesystem exception.
  if (!std::filesystem::is_directory(folder, ec)) throw ESemanticData::Fmt("липсва папката '%s'", folder.c_str());
  const std::vector<semantic::TableDef> tables = RequiredTableDefs();
  // A kind without registers needs only the folder, so no handle is opened for it.
  if (tables.empty()) return;
  const auto database = db::Database::open(folder);
  const std::string file = database->connection().file().string();
  if (!database->connection().fileExists()) throw ESemanticData::Fmt("липсва файлът '%s'", file.c_str());
  for (const semantic::TableDef& table : tables) {
    bool exists = false;
    // The try covers only the lookup, so the missing-table message below is not wrapped as a read
    // error.
    try {
      exists = database->tableExists(table.name);
    } catch (const std::exception& error) {
      throw ESemanticData::Fmt("файлът '%s' не може да бъде прочетен като база данни: %s", file.c_str(), error.what());
    }
    if (!exists) throw ESemanticData::Fmt("във файла '%s' липсва таблицата %s", file.c_str(), table.name.c_str());
    if (fields) db::checkStoredFields(file, table.name, database->fieldDefs(table.name), table.fields, false);
  }
}

void CSDBase::Close() {
  journal_.close();
  disconnect();
}

void CSDBase::GetLabelText(TPrimitive*, unsigned char, TUPoint&, unsigned&, unsigned char&, double&, unsigned char&,
                           std::string& text) {
  text.clear();
}

// Without a primitive lookup nothing can tell which rows lost their primitive, so the journals are
// left for a later open.
void CSDBase::recoverUnfinishedRedactions() {
  if (!primitiveExists_) return;
  auto replay = [this](const std::vector<semantic::JournalEntry>& entries) {
    for (const semantic::JournalEntry& entry : entries) {
      // The journal's table names are checked against the tables of this database: a file in the
      // folder never names what gets deleted.
      CSDTransactEmulator* owner = nullptr;
      for (CSDTransactEmulator* e : emulators_)
        if (strcasecmp(e->TableName().c_str(), entry.table.c_str()) == 0) owner = e;
      if (owner == nullptr) continue;
      const TSDTransactData data{entry.id, entry.grId, entry.kind};
      if (owner->SkipsEntry(data) || owner->Survives(data, primitiveExists_)) continue;
      // The deletion runs on a table object of its own, which leaves the owner's cursor where it
      // was.
      db::Table table(Database, owner->TableName());
      table.open();
      owner->DeleteLoggedEntry(table, data);
    }
  };
  try {
    semantic::RedactionJournal::recoverAbandoned(Folder, replay);
  } catch (...) {
    semantic::rethrowWrapped(
        semantic::format("Грешка при почистване на незавършена редакция в семантичната БД '%s': ", Folder.c_str()));
  }
}
