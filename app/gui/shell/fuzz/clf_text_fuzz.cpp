// Feeds arbitrary bytes to the classifier text grammar: it must end without a crash, refusing with
// a message or giving rows whose texts hold no line end and begin with no blank; the rows written
// again as lines give the same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/shell/clf_text_grammar.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace {

bool SameRows(const std::vector<TClfTextRow>& a, const std::vector<TClfTextRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].line != b[i].line || a[i].code != b[i].code || a[i].text != b[i].text) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<TClfTextRow> rows;
  try {
    rows = ParseClfText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;  // a code that is no number: refused with a message
  }
  std::string again;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TClfTextRow& row = rows[i];
    if (row.line != static_cast<int>(i) + 1 || row.text.empty()) __builtin_trap();
    if (row.text.find_first_of("\r\n") != std::string::npos || row.text.front() == ' ' || row.text.front() == '\t')
      __builtin_trap();
    std::string text;
    cp1251::encode(row.text, text);
    again += std::to_string(row.code) + "\t" + text + "\r\n";
  }
  if (!SameRows(ParseClfText(again), rows)) __builtin_trap();
  return 0;
}
