// The cadastre classifier store.
#include "app/semantic/sd_clf.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace {

// Reads and writes the classifier table: one row per type and code. BeginEnum opens the member
// query and Next steps through it, so a new BeginEnum or a Reconnect ends the enumeration in
// progress, while GetDescr and Add work on cursors of their own. Failures of the database are
// rethrown with the type or code in the message.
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

std::filesystem::path CSDClf::ProgramClfFolder() {
  std::error_code error;
  // On Linux this link names the running executable, so the folder does not depend on where the
  // program was started; the working directory serves only when the link cannot be read.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : program.parent_path()) / "Clf";
}

CSDClf::CSDClf(std::filesystem::path clfFolder) : folder_(std::move(clfFolder)) { Reconnect(); }

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
CSDClf::~CSDClf() = default;

void CSDClf::Reconnect() {
  // The query was made on the old connection, so it goes before that connection is closed.
  query_.reset();
  if (database_) database_->disconnect();
  database_ = db::Database::open(folder_.string());
  query_ = std::make_unique<db::Query>(database_);
}

void CSDClf::BeginEnum(int type) {
  try {
    query_->setSql("SELECT nomer, clf_text FROM CadSD_Clf WHERE clf_type = :t ORDER BY nomer");
    query_->param("t") = type;
    query_->open();
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при BeginEnum за класификатор %d: ", type),
                             semantic::SemanticFailure::Wrapped);
  }
}

bool CSDClf::Next(int& code, std::string& text) {
  try {
    if (!query_->isOpen() || query_->eof()) return false;
    code = static_cast<int>(query_->field(0).asInt());
    text = query_->field(1).asString();
    // Steps on only after both fields are copied out, since field() reads the current row.
    query_->next();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string CSDClf::GetDescr(int type, int code, bool data) {
  try {
    // A query of its own, so that a lookup in the middle of an enumeration leaves it in place.
    db::Query q(database_, "SELECT clf_text, clf_data FROM CadSD_Clf WHERE clf_type = :t AND nomer = :n");
    q.param("t") = type;
    q.param("n") = code;
    q.open();
    if (q.isEmpty()) {
      // Code 0 may stand without a row and gives an empty text. Any other code must exist: code 7
      // of type 19 without a row raises the error below.
      if (code == 0) return {};
      throw ESemanticData::Fmt("Невалиден код %d за класификатор от тип %d", code, type);
    }
    return q.field(data ? 1 : 0).asString();
  } catch (...) {
    semantic::rethrowWrapped(semantic::format("Грешка при GetDescr за класификатор %d: ", type));
  }
}

void CSDClf::Add(int type, int code, const std::string& text, bool data) {
  // Declared outside the try block, so that the handler can still ask for its state.
  db::Table table(database_, kTable);
  try {
    table.open();
    table.append();
    table.fieldByName("clf_type").setInt(type);
    table.fieldByName("nomer").setInt(code);
    table.fieldByName(data ? "clf_data" : "clf_text").setString(text);
    table.post();
  } catch (const std::exception& error) {
    // A failure in open() leaves no new row to drop; one in post() can leave the table inserting.
    if (table.state() == db::DataSetState::Insert) table.cancel();
    // A duplicate type and code gets its own exception, so callers can tell it from other
    // failures.
    if (semantic::isKeyViolation(error)) throw ESDClfKeyViolation();
    semantic::rethrowWrapped(semantic::format("Грешка при добавяне на класификатор тип %d с код %d: ", type, code),
                             semantic::SemanticFailure::Wrapped);
  }
}

void CSDClf::CreateTable() {
  try {
    std::filesystem::create_directories(folder_);
    database_->createTable(kTable,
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

std::string CSDClf::GetClfTypeName(int type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  // Type 19 gives its name from the table above, while type 7, which has none, gives "7".
  return std::to_string(type);
}

CSDClf& CadastreClf() {
  // Built on the first call, which also opens the database. If that throws, the next call tries
  // again.
  static CSDClf store;
  return store;
}
