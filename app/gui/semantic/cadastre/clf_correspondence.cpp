// The reader of the classifier correspondence files and the plan of one code.
#include "app/gui/semantic/cadastre/clf_correspondence.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/core/semantic/common/semantic_error.h"

namespace clfconv {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what) {
  throw ESemanticData("Грешка във файл " + fileName + ", ред " + std::to_string(line) + ": " + what);
}

// The numbers of one line; empty for a blank line.
std::vector<std::int32_t> NumbersOf(std::string_view line, const std::string& fileName, int lineNumber) {
  std::vector<std::int32_t> numbers;
  bool blank = true;
  for (const char c : line) blank = blank && Blank(c);
  if (blank) return numbers;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && Blank(line[at])) ++at;
    const std::size_t comma = std::min(line.find(',', at), line.size());
    const std::string_view item = line.substr(at, comma - at);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (item.empty() || error != std::errc() || end != item.data() + item.size())
      Fail(fileName, lineNumber, "неразпознато число \"" + std::string(item) + "\"");
    if (numbers.size() == kMaxNumbersOnLine)
      Fail(fileName, lineNumber, "повече от " + std::to_string(kMaxNumbersOnLine) + " числа на реда");
    numbers.push_back(value);
    if (comma == line.size()) return numbers;
    at = comma + 1;
  }
}

}  // namespace

Correspondence ParseCorrespondence(std::string_view text, const std::string& fileName) {
  Correspondence map;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    // The files come from Windows installations too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::int32_t> numbers = NumbersOf(line, fileName, lineNumber);
    for (std::size_t i = 1; i < numbers.size(); ++i) map.emplace(numbers[i], numbers[0]);
  }
  return map;
}

Correspondence ReadCorrespondence(const std::string& path) {
  std::error_code ignored;
  std::ifstream file(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, ignored) || !file)
    throw ESemanticData("Грешка при отваряне на файл " + path);
  std::ostringstream text;
  text << file.rdbuf();  // an empty file sets no more than the failbit of `text`
  if (file.bad()) throw ESemanticData("Грешка при отваряне на файл " + path);
  return ParseCorrespondence(text.str(), path);
}

CodePlan PlanCode(std::optional<std::int32_t> source, std::optional<std::int32_t> destination,
                  const Correspondence& map) {
  if (!source) return {};
  const auto found = map.find(*source);
  if (found == map.end()) return {};
  const std::int32_t mapped = found->second;
  if (destination && *destination != mapped) return {CodeStep::kAsk, mapped};
  return {CodeStep::kWrite, mapped};
}

}  // namespace clfconv
