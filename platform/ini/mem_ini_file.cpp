// Reading, converting and writing back an INI file; the text model lives in ini_text.cpp.
#include "platform/ini/mem_ini_file.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/system_reason.h"

namespace ini {
namespace {

std::string ReadBytes(const std::filesystem::path& fileName) {
  std::error_code ec;
  if (!std::filesystem::exists(fileName, ec)) return {};
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // Only the input stream is tested: copying an empty file sets the fail bit of bytes, not of in,
  // and an empty file is a valid one.
  if (!in || in.bad())
    throw Exception("Файлът \"" + fileName.string() + "\" не може да бъде прочетен: " + system_reason::Text(errno));
  return bytes.str();
}

// Windows-1251 holds the text, or the write is refused before anything changes.
void CheckEncodable(const std::filesystem::path& fileName, std::string_view text) {
  // The encoded result is dropped; only the exception matters, and it is raised again with the
  // file's name in the message.
  try {
    cp1251::encode(text);
  } catch (const cp1251::EncodeError& e) {
    throw Exception("Файлът \"" + fileName.string() + "\": " + e.what());
  }
}

}  // namespace

TMemIniFile::TMemIniFile(std::filesystem::path fileName) : TMemIniFile(std::move(fileName), Flush::OnUpdate) {}

// The members are initialised in the order of their declaration, so fileName_ is set before
// ReadBytes uses it. The parameter is already moved from and must not be read there.
TMemIniFile::TMemIniFile(std::filesystem::path fileName, Flush flush)
    : fileName_(std::move(fileName)), text_(cp1251::decode(ReadBytes(fileName_))), flush_(flush) {}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto value = text_.Value(section, key);
  // The default stands in only for a missing key; a key with nothing after "=" gives an empty
  // string.
  return value ? std::move(*value) : std::string(def);
}

// The sign is taken off first, then the base prefix, so "-$10" is -16. Text left over after the
// digits, as in "12a", gives the default, and so does a sign or prefix alone.
int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const auto value = text_.Value(section, key);
  if (!value || value->empty()) return def;
  std::string_view s = *value;
  const bool negative = s.front() == '-';
  if (s.front() == '-' || s.front() == '+') s.remove_prefix(1);
  int base = 10;
  if (s.starts_with('$')) {
    base = 16, s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16, s.remove_prefix(2);
  }
  if (s.empty()) return def;
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return def;
  // Hexadecimal texts may spell a negative number by its 32-bit pattern ("$FFFFFFFF" is -1).
  const unsigned long long limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  // A decimal text may reach 2147483647, or 2147483648 after a minus.
  if (magnitude > limit) return def;
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // The negation is done unsigned, where it wraps: for "-2147483648" the bits 0x80000000 negate to
  // themselves and convert to the smallest int, with no signed overflow.
  return negative ? static_cast<int>(0u - bits) : static_cast<int>(bits);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any integer but 0 is true; a text such as "yes" is no integer and gives the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const auto value = text_.Value(section, key);
  if (!value || value->empty()) return def;
  std::string s = *value;
  // from_chars knows only the point, whatever the locale, so "0,35" is read as 0.35. A comma is
  // never a thousands separator: "1,000" is 1.
  for (char& c : s)
    if (c == ',') c = '.';
  // from_chars accepts a leading minus but no plus, so the plus is stepped over.
  const char* first = s.data() + (s.front() == '+' ? 1 : 0);
  double number = 0;
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), number);
  if (ec != std::errc() || end != s.data() + s.size()) return def;
  return number;
}

// The other typed writes end here. All checks come before SetValue, so a refused write leaves the
// text in memory and the file as they were.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckSectionName(section);
  CheckKeyName(key);
  CheckValue(value);
  CheckEncodable(fileName_, section);
  CheckEncodable(fileName_, key);
  CheckEncodable(fileName_, value);
  Changed(text_.SetValue(section, key, value));
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer is large enough.
  char buffer[32];
  // The shortest text that reads back as the same double.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  WriteString(section, key, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

std::vector<std::string> TMemIniFile::ReadSections() const { return text_.Sections(); }

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const { return text_.Keys(section); }

bool TMemIniFile::SectionExists(std::string_view section) const { return text_.HasSection(section); }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return text_.Value(section, key).has_value();
}

void TMemIniFile::EraseSection(std::string_view section) { Changed(text_.EraseSection(section)); }

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) { Changed(text_.DeleteKey(section, key)); }

// The flag is set before the save, so if UpdateFile throws, the edit stays in memory and
// Modified() still answers true. An edit that changed nothing causes no write.
void TMemIniFile::Changed(bool changed) {
  if (!changed) return;
  modified_ = true;
  if (flush_ == Flush::EveryChange) UpdateFile();
}

void TMemIniFile::UpdateFile() {
  // Encodes and writes the whole text, whether or not it was modified; the flag is cleared only
  // once the write has returned.
  atomic_save::WriteWhole(fileName_, cp1251::encode(text_.Text()));
  modified_ = false;
}

}  // namespace ini
