// The text of an INI file as its lines, kept unchanged so that a file is written back byte for byte
// except the lines an edit touches. Names compare without regard to case (Latin and Cyrillic), as the
// window system's profile functions do; the first section of a repeated name is the one that counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

class IniText {
public:
  // `text` is the whole file in UTF-8.
  explicit IniText(std::string_view text = {});

  std::string Text() const;

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;  // each name once, in file order
  std::vector<std::string> Keys(std::string_view section) const;
  bool HasSection(std::string_view section) const;

  // Each edit answers whether the text changed. Names and values must be writable on one line;
  // the caller checks them with CheckName / CheckValue.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool EraseSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);

private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;  // without the line end
    std::string end;   // "\r\n", "\n", "\r" or "" (last line)
    Kind kind = Kind::Other;
    std::string name;  // folded section or key name
  };

  static Line Parse(std::string text, std::string end);
  // [first, last) line range of a section's body (after its header); nullopt when absent.
  std::optional<std::pair<std::size_t, std::size_t>> Body(std::string_view section) const;
  std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;
  void Insert(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";  // the file's own line end, used for the lines added
};

// Raise Exception with a Bulgarian message when a name or value cannot stand in an INI line.
void CheckSectionName(std::string_view section);
void CheckKeyName(std::string_view key);
void CheckValue(std::string_view value);

}  // namespace ini
