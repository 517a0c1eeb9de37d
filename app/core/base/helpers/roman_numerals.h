// Roman numerals of the exchange formats and the reports.
#pragma once

#include <string>
#include <string_view>

// Capitals with subtractive pairs for 1 to 3999; a single blank for anything else.
std::string IntToRoman(int n);
// The value of a numeral of I, V and X in either case (IV 4, IX 9, XIV 14); 0 for an empty text
// or any other character. Only the first 80 characters are looked at.
int RomanToInt(std::string_view text);
