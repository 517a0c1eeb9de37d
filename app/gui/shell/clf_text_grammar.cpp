// The classifier text file, word by word: a code ends at a tab or a blank and the blanks after it
// are skipped; the text ends at CR or LF, which goes with one CR or LF right after it. A line end is
// no separator of the code, so every line must begin with its code.
#include "app/gui/shell/clf_text_grammar.h"

#include "app/gui/shell/number_text.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace {

constexpr std::string_view kWordEnds = "\t ";
constexpr std::string_view kLineEnds = "\r\n";

class ClfTextReader {
public:
  explicit ClfTextReader(std::string_view bytes) : bytes_(bytes) {}

  std::string_view Word() {
    const std::string_view word = Upto(kWordEnds);
    at_ = std::min(bytes_.size(), bytes_.find_first_not_of(kWordEnds, at_));
    return word;
  }
  std::string_view Rest() {
    const std::string_view rest = Upto(kLineEnds);
    if (at_ < bytes_.size() && kLineEnds.find(bytes_[at_]) != std::string_view::npos) ++at_;
    return rest;
  }

private:
  // The bytes up to the first of `ends`, which is consumed too.
  std::string_view Upto(std::string_view ends) {
    const std::size_t end = std::min(bytes_.size(), bytes_.find_first_of(ends, at_));
    const std::string_view part = bytes_.substr(at_, end - at_);
    at_ = std::min(bytes_.size(), end + 1);
    return part;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<TClfTextRow> ParseClfText(std::string_view bytes) {
  std::vector<TClfTextRow> rows;
  ClfTextReader reader(bytes);
  for (int line = 1;; ++line) {
    const std::string_view word = reader.Word();
    if (word.empty()) break;
    const std::optional<int> code = ReadWhole(word);
    if (!code)
      throw Exception("Ред " + std::to_string(line) + ": кодът '" + cp1251::decode(word) + "' не е цяло число.");
    const std::string_view rest = reader.Rest();
    if (rest.empty()) break;
    rows.push_back({line, *code, cp1251::decode(rest)});
  }
  return rows;
}
