// The point-type codes and the point-name rule of the point formats.
#include "formatbank/point_name.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "formatbank/base_reader.h"
#include "formatbank/text_scan.h"
#include "utils/cp1251.h"
#include "utils/mik.h"

namespace formatbank {

namespace {

// The codes the files carry, compared exactly: Latin and Cyrillic look-alikes are listed apart,
// and only these cases of them.
constexpr std::pair<std::string_view, int> kTypeCodes[] = {
    {"TT", 2},  {"тт", 2},  {"GP", 2},  {"ПП", 9},  {"pp", 9},  {"ПТ", 12}, {"PT", 12}, {"OT", 15}, {"ОТ", 15},
    {"ЛТ", 21}, {"LT", 21}, {"ГЗ", 24}, {"GZ", 24}, {"СС", 10}, {"CC", 10}, {"пт", 10}, {"НР", 25}, {"HP", 25}};

// A code of two bytes as one number.
std::uint16_t CodeKey(std::string_view code) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]));
}

}  // namespace

int StringToType(std::string_view code) {
  // Every code is two characters, one byte each in either code page.
  if (code.size() != 2) return kUnknownPointType;
  static const auto kKeys = [] {
    std::array<std::pair<std::uint16_t, int>, std::size(kTypeCodes)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys[i] = {CodeKey(cp1251::encode(kTypeCodes[i].first)), kTypeCodes[i].second};
    return keys;
  }();
  // A code in MIK reads as its Windows-1251 letters; one in Windows-1251 stays as it is. Most
  // codes hold no MIK letter and are compared as they stand.
  const auto mikLetter = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xC0;
  };
  std::string text;
  if (mikLetter(code[0]) || mikLetter(code[1])) {
    text = cp1251::decode(code);
    MikToWin(text);
    text = cp1251::encode(text);
    if (text.size() != 2) return kUnknownPointType;
    code = text;
  }
  const std::uint16_t key = CodeKey(code);
  for (const auto& [known, type] : kKeys)
    if (known == key) return type;
  return kUnknownPointType;
}

std::string TypeToString(int type) {
  // The Cyrillic codes of the reader's table, so that every type written reads back as itself
  // (the lower-case "пт" would read as 10, "пп", "сс", "от", "лт", "гз", "нр" as no type at all).
  static const std::pair<int, const char*> kCodes[] = {{2, "тт"},  {9, "ПП"},  {10, "СС"}, {12, "ПТ"},
                                                       {15, "ОТ"}, {21, "ЛТ"}, {24, "ГЗ"}, {25, "НР"}};
  for (const auto& [known, code] : kCodes)
    if (known == type) return cp1251::encode(WinToMik(code));
  return {};
}

PointName ParsePointName(std::string_view token) {
  PointName name;
  if (token.size() > 2 && !scan::IsDigit(token[0]) && !scan::IsDigit(token[1])) {
    name.type = StringToType(token.substr(0, 2));
    name.typed = true;
    token.remove_prefix(2);
  }
  if (!token.empty() && !scan::IsDigit(token[0])) token.remove_prefix(1);
  TokenValue value;
  if (!token.empty() && TBaseReader::Classify(token, value) == symInteger && scan::FitsInt(value.integer)) {
    name.number = static_cast<int>(value.integer);
    name.numbered = true;
  }
  return name;
}

}  // namespace formatbank
