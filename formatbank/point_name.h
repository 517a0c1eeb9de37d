// The point names of the KOR, KPT and RGO files: a two-letter point-type code joined to the point
// number (TT1234, ПТ-17). The codes are read in Windows-1251 or in the DOS code page MIK; the RGO
// writer writes them in MIK.
#pragma once

#include <string>
#include <string_view>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

// The type of a code that is not in the table, and of a name without a code.
inline constexpr int kUnknownPointType = 23;

// What a point name holds; the number is kMissingInt when it has none.
struct PointName {
  int number = kMissingInt;
  int type = kUnknownPointType;
  bool typed = false;     // it began with a two-letter code
  bool numbered = false;  // an integer followed
};

// Splits a point name token (Windows-1251 or MIK bytes): the first two characters are the code
// when neither is a digit and more follows; one sign or letter before the number is dropped.
PointName ParsePointName(std::string_view token);

// The type number of a two-letter code; kUnknownPointType for any other text.
int StringToType(std::string_view code);

// The code the RGO writer writes for a type, in MIK; empty for a type it has no code for.
std::string TypeToString(int type);

}  // namespace formatbank
