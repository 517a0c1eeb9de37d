// An INI file in Windows-1251 held in memory with the class library's semantics: typed reads with a
// default, writes, section and key lists. `UpdateFile` writes it back atomically; lines that no edit
// touched keep their bytes. `TIniFile` (ini_file.h) writes through on every change instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_text.h"

namespace ini {

class TMemIniFile {
public:
  // Reads the file; a missing file is an empty one. A file that exists but cannot be read raises
  // Exception.
  explicit TMemIniFile(std::filesystem::path fileName);
  virtual ~TMemIniFile() = default;

  const std::filesystem::path& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal, or hexadecimal with "$" or "0x"; the default when the text is no 32-bit integer.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // Either "." or "," as the decimal separator; the default when the text is no number.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Raise Exception for a name or value that cannot be written in one Windows-1251 line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"
  void WriteFloat(std::string_view section, std::string_view key, double value);

  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // the keys, in file order
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  bool Modified() const { return modified_; }
  // Writes the text to the file (temporary file and rename); a failure raises Exception.
  void UpdateFile();

protected:
  enum class Flush { OnUpdate, EveryChange };
  TMemIniFile(std::filesystem::path fileName, Flush flush);

private:
  void Changed(bool changed);

  std::filesystem::path fileName_;
  IniText text_;
  Flush flush_ = Flush::OnUpdate;
  bool modified_ = false;
};

}  // namespace ini
