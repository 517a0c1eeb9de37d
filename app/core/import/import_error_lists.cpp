// The import error log: fixed headings and one line per record, each line ended by CR LF, in
// Windows-1251. A record's tag is followed by a text that itself begins with a blank.
#include "app/core/import/import_error_lists.h"

#include "formatbank/base_reader.h"
#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kSeverityNames[] = {"Информационно съобщение", "Предупреждение", "Грешка", "Критична грешка"};

// A line break inside a text would split its record over two log lines: it becomes one blank.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string Severity(int severity) { return " Ниво на сериозност: " + std::to_string(severity); }

}  // namespace

std::string TImportErrorLists::SeverityName(int severity) {
  if (severity < kMessage || severity > kCritical) return std::to_string(severity);
  return kSeverityNames[severity];
}

std::string TImportErrorLists::ErrorLogBytes() const {
  std::string log = "Грешки във файла: " + FileName + kLineEnd + kLineEnd;
  log += std::string("Синтактични грешки : ") + kLineEnd;
  for (const TSynError& e : SynErrors)
    log += "SYN: " + Severity(e.severity) + " Грешка: (" + std::to_string(e.code) + ") " +
           OneLine(formatbank::TBaseReader::GetError(e.code)) + " Ред: " + std::to_string(e.line) +
           " Позиция: " + std::to_string(e.column) + kLineEnd;
  log += std::string(kLineEnd) + "Графични грешки : " + kLineEnd;
  for (const TGraphError& e : GraphErrors)
    log += "Graph: " + Severity(e.severity) + " Слой: " + std::to_string(e.layer) + " Грешка: " + OneLine(e.text) +
           " Ред: " + std::to_string(e.line) + kLineEnd;
  log += std::string("Семантични грешки : ") + kLineEnd;
  for (const TSemError& e : SemErrors)
    log += "SEM: " + Severity(e.severity) + " Таблица: " + e.table + " Грешка: " + OneLine(e.text) +
           " Ред: " + std::to_string(e.line) + kLineEnd;
  return log;
}

void TImportErrorLists::SaveErrorLog(const std::string& path) const {
  std::string bytes;
  try {
    bytes = cp1251::encode(ErrorLogBytes());
  } catch (const std::exception& e) {
    throw Exception("Грешка при запис на файла с грешките \"" + path + "\": " + e.what());
  }
  atomic_save::WriteWhole(path, bytes);
}
