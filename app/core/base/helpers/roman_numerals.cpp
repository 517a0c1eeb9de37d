// Roman numerals: place by place with the letter triple of each place.
#include "app/core/base/helpers/roman_numerals.h"

namespace {

constexpr int kLongestNumeral = 80;

void AppendDigit(std::string& out, int digit, char one, char five, char ten) {
  if (digit == 9) {
    out += one, out += ten;
  } else if (digit == 4) {
    out += one, out += five;
  } else {
    if (digit >= 5) out += five, digit -= 5;
    out.append(static_cast<std::size_t>(digit), one);
  }
}

}  // namespace

std::string IntToRoman(int n) {
  if (n < 1 || n > 3999) return " ";
  std::string out(static_cast<std::size_t>(n / 1000), 'M');
  AppendDigit(out, n / 100 % 10, 'C', 'D', 'M');
  AppendDigit(out, n / 10 % 10, 'X', 'L', 'C');
  AppendDigit(out, n % 10, 'I', 'V', 'X');
  return out;
}

int RomanToInt(std::string_view text) {
  int sum = 0;
  bool afterOne = false;
  for (char c : text.substr(0, kLongestNumeral)) {
    switch (c) {
      case 'I':
      case 'i': sum += 1, afterOne = true; break;
      case 'V':
      case 'v':
      case 'X':
      case 'x':
        sum += c == 'V' || c == 'v' ? 5 : 10;
        if (afterOne) sum -= 2, afterOne = false;
        break;
      default: return 0;
    }
  }
  return sum;
}
