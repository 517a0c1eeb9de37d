// The cadastre classifier store.
#include "app/core/semantic/cadastre/sd_clf.h"

#include "platform/db/database.h"
#include "platform/db/table.h"

namespace {

struct TypeName {
  int type;
  const char* name;
};
// The display names; the other types are shown by their number.
constexpr TypeName kTypeNames[] = {
    {1, "Вид територия по Нар. № 5"},
    {2, "Начин на трайно ползване по Нар. № 5"},
    {5, "Конструкция на сграда"},
    {6, "Функционално предназначение, по Наредба № 5"},
    {13, "Начин на трайно ползване по Нар. № 14"},
    {14, "Вид територия, по Нар. 14"},
    {15, "Функционално предназначение, по Наредба № 14"},
    {19, "Вид гора"},
    {20, "Произход"},
    {21, "Предназначение"},
    {22, "Вид подотдел"},
    {23, "Дървесен вид"},
};

}  // namespace

// Appends a row with either the text or the data column filled; the other is left unset. Type and
// code form the key, so after adding type 5, code 12 as text, a second call for 5 and 12 raises
// ESDClfKeyViolation, also when data is true.
void CSDClf::Add(int type, int code, const std::string& text, bool data) {
  db::Table table(Database().shared_from_this(), TableName());
  try {
    table.open();
    table.append();
    table.fieldByName("clf_type").setInt(type);
    table.fieldByName("nomer").setInt(code);
    table.fieldByName(data ? "clf_data" : "clf_text").setString(text);
    table.post();
  } catch (const std::exception& error) {
    // A failure in open comes before append, so there is no pending row to cancel then. The key
    // violation is sorted out before the general wrapping so that callers can catch it by its own
    // type.
    if (table.state() == db::DataSetState::Insert) table.cancel();
    if (semantic::isKeyViolation(error)) throw ESDClfKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на класификатор тип %d с код %d: ", type, code),
                             semantic::SemanticFailure::Wrapped);
  }
}

// The folder is created first because the table is stored in it; a folder that already exists is
// no error.
void CSDClf::CreateTable() {
  try {
    std::filesystem::create_directories(Folder());
    Database().createTable(TableName(),
                           {{"clf_type", db::FieldType::Integer, 0, true},
                            {"nomer", db::FieldType::Integer, 0, true},
                            {"clf_text", db::FieldType::String, 255},
                            {"clf_data", db::FieldType::Memo}},
                           {{"", {"clf_type", "nomer"}, true, true}}, db::Database::CreateMode::FailIfExists);
  } catch (...) {
    semantic::rethrowWrapped("Грешка при създаването на таблицата с класификаторите: ",
                             semantic::SemanticFailure::Wrapped);
  }
}

// Type 19 gives its name from the list, while type 3 is not in it and gives "3", so the result is
// not empty for an unknown type.
std::string CSDClf::GetClfTypeName(int type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return std::to_string(type);
}

// A local static is built once, even when several threads make the first call together.
CSDClf& CadastreClf() {
  static CSDClf store;
  return store;
}
