// CSITextParser: the grammar of the program's settings files. A record is "( name=value;" and a
// section "{ name;" with its children, an empty line and "}"; every line ends in CR LF and the
// bytes ( ) ; = \ { } of names and values are escaped with a backslash. Names and values may be of
// any length.
#pragma once

#include <string>
#include <string_view>

#include "app/core/base/structured_text/si_parser.h"

class CSITextParser : public CSIParser {
public:
  bool Parse(std::string_view text, CSISection& section) override;
  std::string Write(const CSISection& section) override;

  // A backslash before each of the seven bytes of the grammar; nothing else changes.
  static std::string Escape(std::string_view text);
  // Every backslash dropped, the byte behind it kept as it is.
  static std::string Unescape(std::string_view text);

private:
  static void WriteSection(const CSISection& section, std::string& out);
};
