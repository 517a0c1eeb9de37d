// The Bulgarian DOS code page (MIK) against Windows-1251, on UTF-8 text: exchange files carry DOS
// text that the importers convert after reading and the exporters before writing. MIK keeps the
// letters А to я at bytes 0x80 to 0xBF, Windows-1251 at 0xC0 to 0xFF. Of the other characters of
// Windows-1251 (its bytes 0x80 to 0xBF: typographic signs and the letters of other languages) MIK
// holds seven among its signs at 0xC0 to 0xFF; each of the rest is written as the nearest text MIK
// holds, and the text is said changed.
//
// A file may also carry Windows-1251 text, which reading leaves as it is: a byte of 0xC0 to 0xFF
// is read as the sign MIK has there only in a text that is plainly MIK, one with a MIK letter and
// no byte of 0xC0 to 0xFF besides those signs. So that such a sign comes back as written, a text
// with no letter is written with the nearest text of its signs too.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/cp1251.h"

namespace mik {

// What becomes in MIK of the character of a Windows-1251 byte 0x80 + i: the MIK byte that holds it
// (0 where none does), and the nearest text of characters MIK holds, in UTF-8.
struct Substitute {
  unsigned char mikByte;
  const char* nearest;
};

inline constexpr std::array<Substitute, 64> kSubstitutes = {{
    {0, "Д"},      // 80 Ђ
    {0, "Г"},      // 81 Ѓ
    {0, ","},      // 82 ‚
    {0, "г"},      // 83 ѓ
    {0, "\""},     // 84 „
    {0, "..."},    // 85 …
    {0, "+"},      // 86 †
    {0, "+"},      // 87 ‡
    {0, "EUR"},    // 88 €
    {0, "%o"},     // 89 ‰
    {0, "Ль"},     // 8A Љ
    {0, "<"},      // 8B ‹
    {0, "Нь"},     // 8C Њ
    {0, "К"},      // 8D Ќ
    {0, "Ч"},      // 8E Ћ
    {0, "Дж"},     // 8F Џ
    {0, "д"},      // 90 ђ
    {0, "'"},      // 91 ‘
    {0, "'"},      // 92 ’
    {0, "\""},     // 93 “
    {0, "\""},     // 94 ”
    {0, "*"},      // 95 •
    {0, "-"},      // 96 –
    {0, "-"},      // 97 —
    {0, ""},       // 98 (unassigned)
    {0, "TM"},     // 99 ™
    {0, "ль"},     // 9A љ
    {0, ">"},      // 9B ›
    {0, "нь"},     // 9C њ
    {0, "к"},      // 9D ќ
    {0, "ч"},      // 9E ћ
    {0, "дж"},     // 9F џ
    {0xFF, " "},   // A0 no break space
    {0, "У"},      // A1 Ў
    {0, "у"},      // A2 ў
    {0, "J"},      // A3 Ј
    {0, "*"},      // A4 ¤
    {0, "Г"},      // A5 Ґ
    {0, "|"},      // A6 ¦
    {0xD6, "S."},  // A7 §
    {0, "Е"},      // A8 Ё
    {0, "(c)"},    // A9 ©
    {0, "Е"},      // AA Є
    {0, "\""},     // AB «
    {0, "-"},      // AC ¬
    {0, ""},       // AD soft hyphen
    {0, "(R)"},    // AE ®
    {0, "И"},      // AF Ї
    {0xF8, "o"},   // B0 °
    {0xF1, "+-"},  // B1 ±
    {0, "I"},      // B2 І
    {0, "i"},      // B3 і
    {0, "г"},      // B4 ґ
    {0xE6, "u"},   // B5 µ
    {0, "P"},      // B6 ¶
    {0xFA, "."},   // B7 ·
    {0, "е"},      // B8 ё
    {0xD5, "N"},   // B9 №
    {0, "е"},      // BA є
    {0, "\""},     // BB »
    {0, "j"},      // BC ј
    {0, "S"},      // BD Ѕ
    {0, "s"},      // BE ѕ
    {0, "и"},      // BF ї
}};

namespace detail {

// The Windows-1251 byte of the character that MIK holds at `byte` among its signs, 0 for none.
inline int SignAt(int byte) {
  for (std::size_t k = 0; k < kSubstitutes.size(); ++k)
    if (kSubstitutes[k].mikByte != 0 && kSubstitutes[k].mikByte == byte) return static_cast<int>(0x80 + k);
  return 0;
}

// A text's characters by their Windows-1251 bytes, -1 for a character outside the code page and
// for a malformed byte; `piece` is called with each byte and the text that stands for it.
template <class Piece>
void EachByte(std::string_view text, Piece&& piece) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    char32_t cp = 0;
    if (!cp1251::detail::nextCodePoint(text, i, cp)) {
      i = start + 1;
      piece(-1, text.substr(start, 1));
      continue;
    }
    piece(cp1251::detail::encodeCodePoint(cp), text.substr(start, i - start));
  }
}

inline void AppendByte(std::string& out, int byte) {
  cp1251::detail::appendUtf8(out, cp1251::toUnicode(static_cast<unsigned char>(byte)));
}

}  // namespace detail

// Records, on its thread while it lives, each text that WinToMik changed, as written and as given;
// the writers take back each text they write, so that they name where it stands. The newest record
// is the one filled while several live.
class ChangedTexts {
public:
  ChangedTexts() { living().push_back(this); }
  ~ChangedTexts() { std::erase(living(), this); }
  ChangedTexts(const ChangedTexts&) = delete;
  ChangedTexts& operator=(const ChangedTexts&) = delete;

  // The record being filled on this thread, null when none.
  static ChangedTexts* Current() { return living().empty() ? nullptr : living().back(); }
  void Add(std::string written, std::string given) { texts_.push_back({std::move(written), std::move(given)}); }
  // The same from whichever record living on the thread holds it, the newest first.
  static std::optional<std::string> TakeFromAny(std::string_view written) {
    const std::vector<ChangedTexts*>& records = living();
    for (auto it = records.rbegin(); it != records.rend(); ++it)
      if (std::optional<std::string> given = (*it)->Take(written)) return given;
    return std::nullopt;
  }
  // The text as given of `written` when it is a changed text not yet taken; takes it.
  std::optional<std::string> Take(std::string_view written) {
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
      if (it->written == written) {
        std::string given = std::move(it->given);
        texts_.erase(it);
        return given;
      }
    return std::nullopt;
  }

private:
  struct Changed {
    std::string written, given;
  };
  // The records living on this thread, oldest first; one may end before a newer one.
  static std::vector<ChangedTexts*>& living() {
    thread_local std::vector<ChangedTexts*> records;
    return records;
  }
  std::vector<Changed> texts_;
};

// The text as given of a text that WinToMik changed on its way, as a record living on the thread
// says, the newest first; none for a text written as given. The answer is taken with it.
inline std::optional<std::string> TakeChanged(std::string_view written) { return ChangedTexts::TakeFromAny(written); }

}  // namespace mik

// In place: every character of byte 0x80 to 0xBF gets 0x40 added; in a text that is plainly MIK
// the signs MIK holds at 0xC0 to 0xFF become themselves. Everything else stays.
inline void MikToWin(std::string& text) {
  bool letter = false;
  bool otherHigh = false;
  mik::detail::EachByte(text, [&](int byte, std::string_view) {
    letter = letter || (byte >= 0x80 && byte < 0xC0);
    otherHigh = otherHigh || (byte >= 0xC0 && mik::detail::SignAt(byte) == 0);
  });
  const bool plainlyMik = letter && !otherHigh;
  std::string out;
  out.reserve(text.size());
  mik::detail::EachByte(text, [&](int byte, std::string_view piece) {
    if (byte >= 0x80 && byte < 0xC0)
      mik::detail::AppendByte(out, byte + 0x40);
    else if (plainlyMik && byte >= 0xC0)
      mik::detail::AppendByte(out, mik::detail::SignAt(byte));
    else
      out.append(piece);
  });
  text = std::move(out);
}

// A copy in MIK: every character of byte 0xC0 to 0xFF gets 0x40 subtracted, the others of the code
// page become what MIK holds of them; characters outside the code page stay, for the writer to
// refuse. A changed text goes to the record being filled.
inline std::string WinToMik(std::string_view text) {
  const auto convert = [&](bool signs, bool& letter, bool& sign, bool& changed) {
    std::string out;
    out.reserve(text.size());
    mik::detail::EachByte(text, [&](int byte, std::string_view piece) {
      if (byte >= 0xC0) {
        mik::detail::AppendByte(out, byte - 0x40);
        letter = true;
      } else if (byte >= 0x80) {
        const mik::Substitute& s = mik::kSubstitutes[static_cast<std::size_t>(byte - 0x80)];
        if (signs && s.mikByte != 0) {
          mik::detail::AppendByte(out, s.mikByte);
          sign = true;
          return;
        }
        changed = true;
        mik::detail::EachByte(s.nearest, [&](int near, std::string_view) {
          letter = letter || near >= 0xC0;
          mik::detail::AppendByte(out, near >= 0xC0 ? near - 0x40 : near);
        });
      } else {
        out.append(piece);
      }
    });
    return out;
  };
  bool letter = false;
  bool sign = false;
  bool changed = false;
  std::string out = convert(true, letter, sign, changed);
  // A sign in a text without a letter would be read back as a Windows-1251 letter.
  if (sign && !letter) out = convert(false, letter, sign, changed);
  if (changed)
    if (mik::ChangedTexts* record = mik::ChangedTexts::Current()) record->Add(out, std::string(text));
  return out;
}
