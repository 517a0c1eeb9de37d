// Whether a value fits the field a table declares for it, measured as the readers measure it: an
// integer by its digits and sign, a real by those of its whole part, the point and the declared
// decimals, a text by its characters. The row writer writes what fits; what does not is counted
// per column in a TFieldLosses, whose texts the export puts in its error list, and so is a text
// that the conversion to the file's code page changed.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formatbank/table_element.h"

namespace formatbank {

// What became of a value that did not fit its field.
enum class Unfit : unsigned char {
  None,
  TooWide,   // a number wider than the field: written empty
  Rounded,   // a real with more decimals than the field: rounded to them
  Cut,       // a text longer than the field: cut to it
  Replaced,  // a text with characters the code page of the file lacks: written with the nearest
};

namespace field_fit {

// Whether the decimal text of value, its sign included, takes at most `length` characters.
[[gnu::always_inline]] inline bool IntFits(std::int64_t value, int length) {
  static constexpr auto kPowers = [] {
    std::array<std::int64_t, 19> powers{};  // 10^0 to 10^18
    std::int64_t power = 1;
    for (std::int64_t& p : powers) p = power, power *= power < 1000000000000000000 ? 10 : 1;
    return powers;
  }();
  if (length <= 0) return false;
  if (value >= 0) return length >= 19 || value < kPowers[static_cast<std::size_t>(length)];
  return length >= 20 || value > -kPowers[static_cast<std::size_t>(length - 1)];
}

// The decimal digits of value.
[[gnu::always_inline]] inline int Digits(std::uint64_t value) {
  int n = 1;
  for (; value >= 10; value /= 10) ++n;
  return n;
}

// The characters of a UTF-8 text: the bytes that start one.
[[gnu::always_inline]] inline std::size_t Characters(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first `count` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count);

// Whether a real has more decimals than `decimals`: rounded to them it would change.
bool NeedsRounding(double value, int decimals);

// A real rounded to `decimals` as a surveyor rounds it and the programs reading the files expect:
// a half away from zero (3.25 to 3.3, -3.25 to -3.3), not to the even digit as printf does. The
// value is first settled four decimals further, so that a decimal such as 2.675, held in binary
// as 2.67499999..., rounds as written (2.68).
[[gnu::always_inline]] inline double RoundedHalfAway(double value, int decimals) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr double kSettled = 1e4;
  if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowers))) return value;
  const double power = kPowers[decimals];
  const double scaled = value * power;
  // Beyond this the value has no digits left at the decimals, and NaN and the infinities stay.
  if (!(std::fabs(scaled) < 1e11)) return value;
  // A value that rounds to nothing is written as 0, without a sign.
  return std::round(std::round(scaled * kSettled) / kSettled) / power + 0.0;
}

}  // namespace field_fit

// The values of a file that did not fit their fields, counted per column in the order first met,
// and each text that the code page of the file changed, with its row.
class TFieldLosses {
public:
  // A row of `table` is being written: the rows are counted per table, from 1.
  void StartRow(std::string_view table) {
    if (rowCounts_.empty() || table != rowTable_) [[unlikely]]
      CountRowsOf(table);
    ++rowCounts_[rowAt_].second;
  }
  void Add(std::string_view table, const TableFieldDef& field, Unfit what);
  // A text of the row being written that the code page changed, as given.
  void AddReplaced(std::string_view table, const TableFieldDef& field, std::string given);
  bool Empty() const { return losses_.empty(); }
  // What a warning of a loss says: its table, the row of a changed text (0 for a count of rows) and
  // the text.
  struct Said {
    std::string table;
    int row = 0;
    std::string text;
  };
  // One per column and kind of loss, naming the table, the column and the rows; one per text
  // changed, naming its row and the text as given.
  std::vector<Said> Warnings() const;
  // The texts of Warnings.
  std::vector<std::string> Texts() const;

private:
  void CountRowsOf(std::string_view table);

  struct Loss {
    std::string table;
    const TableFieldDef* field;
    Unfit what;
    int rows;
    std::string given;  // of a replaced text, whose `rows` is its row
  };
  std::vector<Loss> losses_;
  std::vector<std::pair<std::string, int>> rowCounts_;
  // The table of the row being written and its place among the counts.
  std::string rowTable_;
  std::size_t rowAt_ = 0;
};

}  // namespace formatbank
