// File input and output of structured text: one read, one atomic write, code-page conversion.
#include "app/core/base/structured_text/si_parser.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/system_reason.h"

void CSIParser::Fail(int code, int line, std::string message) { error_ = TSIError{code, line, std::move(message)}; }

bool CSIParser::ReadFile(const std::filesystem::path& fileName, CSISection& section) {
  error_ = {};
  const std::string name = fileName.string();
  if (name.empty()) {
    Fail(TSIError::kCannotRead, 0, "Не е дадено име на файл за четене.");
    return false;
  }
  std::error_code ec;
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in || in.bad() || std::filesystem::is_directory(fileName, ec)) {
    Fail(TSIError::kCannotRead, 0, "Файлът '" + name + "' не може да бъде прочетен: " + system_reason::Text(errno));
    return false;
  }
  const std::string data = bytes.str();
  if (data.empty()) {
    Fail(TSIError::kEmptyFile, 0, "Файлът '" + name + "' е празен.");
    return false;
  }
  if (Parse(cp1251::decode(data), section)) return true;
  error_.message = "Файлът '" + name + "': " + error_.message;
  return false;
}

bool CSIParser::WriteFile(const std::filesystem::path& fileName, const CSISection& section) {
  error_ = {};
  const std::string name = fileName.string();
  if (name.empty()) {
    Fail(TSIError::kCannotWrite, 0, "Не е дадено име на файл за запис.");
    return false;
  }
  std::string bytes;
  try {
    bytes = cp1251::encode(Write(section));
  } catch (const cp1251::EncodeError& e) {
    Fail(TSIError::kNotEncodable, 0, "Файлът '" + name + "' не е записан: " + e.what());
    return false;
  } catch (const std::bad_alloc&) {
    Fail(TSIError::kCannotWrite, 0, "Файлът '" + name + "' не е записан: няма достатъчно памет.");
    return false;
  }
  try {
    atomic_save::WriteWhole(fileName, bytes);
  } catch (const Exception& e) {
    Fail(TSIError::kCannotWrite, 0, e.Message());
    return false;
  }
  return true;
}
