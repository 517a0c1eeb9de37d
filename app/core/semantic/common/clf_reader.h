// A reader of one classifier table of the classifier folder beside the program: one text (and
// optional data text) per classifier type and code. Enumerates a type and gives the text of a
// code. The cadastre's store (sd_clf.h) and the regulation plan's (sd_reg_clf.h) read through it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace db {
class Database;
class Query;
}  // namespace db

class CClfReader {
public:
  // The classifier folder of the running program: "Clf/" in the program's folder.
  static std::filesystem::path ProgramClfFolder();

  // `table` is a program constant.
  CClfReader(std::filesystem::path clfFolder, std::string table);
  virtual ~CClfReader();
  CClfReader(const CClfReader&) = delete;
  CClfReader& operator=(const CClfReader&) = delete;

  // Closes the enumeration and binds to the folder again (before every reload).
  void Reconnect();
  // The codes and texts of one type, in the order of the codes; ESemanticData "Грешка при
  // BeginEnum за класификатор <type>: ..." when the table cannot be read.
  void BeginEnum(int type);
  // False at the end and on a read error.
  bool Next(int& code, std::string& text);
  // The code's text, or its data text when `data`; "" for code 0 without a row.
  std::string GetDescr(int type, int code, bool data = false);

  const std::filesystem::path& Folder() const { return folder_; }
  const std::string& TableName() const { return table_; }

protected:
  db::Database& Database() { return *database_; }

private:
  std::filesystem::path folder_;
  std::string table_;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Query> query_;
};
