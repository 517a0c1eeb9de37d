// The texts of DXF files as UTF-8: the code page the header names ($DWGCODEPAGE) for files up to
// release 2004, UTF-8 from release 2007, the "\U+XXXX" escapes of characters the code page lacks,
// and the plain text of an MTEXT without its format codes.
#pragma once

#include <string>
#include <string_view>

namespace drawlink {

enum class DXF_TextEncoding { Windows1251, Windows1252, Utf8 };

// The encoding of a $DWGCODEPAGE value: ANSI_1252 is Western, everything else is read as the
// cadastre's Cyrillic code page.
DXF_TextEncoding encoding_of_codepage(std::string_view codepage);

// The bytes of a value as UTF-8, cut to at most max_chars characters, never inside one. Malformed
// UTF-8 gives U+FFFD for each bad byte. A text of a code page that is well-formed UTF-8 beyond ASCII
// is read as UTF-8, as some programs write it.
std::string decode_dxf_text(std::string_view bytes, DXF_TextEncoding encoding, std::size_t max_chars);

// The text as Windows-1251 keeps it: each character the code page lacks becomes the nearest one it
// has (the letter without its accent, 2 for a superscript two, x for the multiplication sign, O
// for a diameter sign), else "?". False when nothing had to be replaced.
bool substitute_for_cp1251(std::string_view utf8, std::string& kept);

// An MTEXT's text without format codes: paragraph breaks become spaces, the caret codes ^J and
// ^I a line break and a tab, stacked fractions "a/b",
// braces and the switches of font, height, colour, width and the like are dropped.
std::string mtext_plain_text(std::string_view text);

}  // namespace drawlink
