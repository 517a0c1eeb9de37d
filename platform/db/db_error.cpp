// Engine error texts, registered as this library's string table so that any library finds them.
#include "platform/db/db_error.h"

#include "utils/string_tables.h"

namespace db {

namespace {

// Engine failures become exceptions here, their message built from numbered entries.
// throwEngineError looks up the text for a code in kTable and throws, with key violations as their
// own type. The constructors hand their entries to DbEngineError, which joins them through
// messageOf; DbWriteError brings its own sentence instead.
const stringtables::Table kTable = {
    {0, "Слой за таблици"},
    {engine_code::kKeyViolation, "Нарушение на уникален ключ."},
    {engine_code::kTooManyOpenFiles, "Твърде много отворени файлове."},
    {engine_code::kLocked, "Таблицата е заключена от друг потребител."},
    {engine_code::kNoDatabase, "Базата данни не съществува."},
    {engine_code::kNoSuchTable, "Таблицата не съществува."},
    {engine_code::kSchema, "Грешка в структурата на таблицата."},
    {engine_code::kReadOnlyDatabase, "Базата данни е само за четене."},
    {engine_code::kIo, "Грешка при четене или запис на диска."},
    {engine_code::kGeneral, "Грешка на базата данни."},
};
// Must stay below kTable: objects of one file are initialised in order of definition, so the table
// is filled before it is registered.
const stringtables::Registration kRegistration(kTable);

std::string messageOf(const std::vector<EngineEntry>& entries) {
  std::string message;
  for (const EngineEntry& e : entries) {
    if (!message.empty()) message += '\n';
    message += e.text;
    // The context goes on its own line, and an empty one adds no blank line.
    if (!e.context.empty()) message += "\n" + e.context;
  }
  return message;
}

}  // namespace

// The base is initialised before entries_, so message and code are read before the move empties
// the parameter. No entries give an empty message and code 0.
DbEngineError::DbEngineError(std::vector<EngineEntry> entries)
    : DbError(EngineTag{}, messageOf(entries), entries.empty() ? 0 : entries.front().code),
      entries_(std::move(entries)) {}

DbKeyViolation::DbKeyViolation(std::string context)
    : DbEngineError(
          {EngineEntry{engine_code::kKeyViolation, kTable.at(engine_code::kKeyViolation), std::move(context)}}) {}

DbWriteError::DbWriteError(write_failure::Cause cause, const std::string& file)
    : DbEngineError({EngineEntry{engine_code::kIo, write_failure::Text(cause, file), {}}}), cause_(cause) {
  // The sentence names the cause and the file: no handler is to put the code's text in its place.
  SetHelpContext(0);
}

void throwEngineError(int code, std::string context) {
  if (code == engine_code::kKeyViolation) throw DbKeyViolation(std::move(context));
  // A code outside the table keeps its number but gets the kGeneral text: 5 is thrown as 5.
  const auto it = kTable.find(code);
  throw DbEngineError(
      {EngineEntry{code, it == kTable.end() ? kTable.at(engine_code::kGeneral) : it->second, std::move(context)}});
}

}  // namespace db
