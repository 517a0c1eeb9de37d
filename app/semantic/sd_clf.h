// The code lists of the cadastre registers: the table "CadSD_Clf" in the folder "Clf/" beside the
// program, one text (and optional data text) per classifier type and code. Enumerates a type,
// gives the text of a code, adds codes and creates the table.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/semantic/semantic_error.h"

namespace db {
class Database;
class Query;
}  // namespace db

class ESDClfKeyViolation : public ESemanticData {
public:
  ESDClfKeyViolation() : ESemanticData("Вече съществува класификатор с този номер.") {}
};

class CSDClf {
public:
  static constexpr const char* kTable = "CadSD_Clf";

  // The classifier folder of the running program: "Clf/" in the program's folder.
  static std::filesystem::path ProgramClfFolder();

  explicit CSDClf(std::filesystem::path clfFolder = ProgramClfFolder());
  ~CSDClf();
  CSDClf(const CSDClf&) = delete;
  CSDClf& operator=(const CSDClf&) = delete;

  // Closes the enumeration and binds to the folder again (before every reload).
  void Reconnect();
  // The codes and texts of one type, in the order of the codes.
  void BeginEnum(int type);
  bool Next(int& code, std::string& text);
  // The code's text, or its data text when `data`; "" for code 0 without a row.
  std::string GetDescr(int type, int code, bool data = false);
  void Add(int type, int code, const std::string& text, bool data = false);
  // Creates the empty table; an existing table is kept and the call fails, so that no code list is
  // lost by it.
  void CreateTable();
  static std::string GetClfTypeName(int type);

  const std::filesystem::path& Folder() const { return folder_; }

private:
  std::filesystem::path folder_;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Query> query_;
};

// The one classifier store of the program, made on first use.
CSDClf& CadastreClf();
