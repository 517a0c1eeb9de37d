// The code lists of the cadastre registers: the table "CadSD_Clf" in the folder "Clf/" beside the
// program, one text (and optional data text) per classifier type and code. Enumerates a type,
// gives the text of a code, adds codes and creates the table.
#pragma once

#include <filesystem>
#include <string>

#include "app/core/semantic/common/clf_reader.h"
#include "app/core/semantic/common/semantic_error.h"

class ESDClfKeyViolation : public ESemanticData {
public:
  ESDClfKeyViolation() : ESemanticData("Вече съществува класификатор с този номер.") {}
};

class CSDClf : public CClfReader {
public:
  static constexpr const char* kTable = "CadSD_Clf";

  // `table` is a program constant: the cadastre's, or another classifier table of that layout
  // (the build makes the regulation plan's with it).
  explicit CSDClf(std::filesystem::path clfFolder = ProgramClfFolder(), std::string table = kTable)
      : CClfReader(std::move(clfFolder), std::move(table)) {}

  void Add(int type, int code, const std::string& text, bool data = false);
  // Creates the empty table; an existing table is kept and the call fails, so that no code list is
  // lost by it.
  void CreateTable();
  static std::string GetClfTypeName(int type);
};

// The one classifier store of the program, made on first use.
CSDClf& CadastreClf();
