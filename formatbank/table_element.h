// One field of the table structure a format expects: the structure line it must match and the
// value read for the current row.
#pragma once

#include <string>

#include "formatbank/variant.h"

namespace formatbank {

// How row values of a field are read.
enum class ValueKind : unsigned char {
  Integer = 1,
  Real = 2,
  Date = 3,
  Text = 4,
  DateTime = 5,
  RawText = 6,
  Boolean = 50,
};

struct TableElement {
  std::string name;
  std::string typeLetter;
  ValueKind kind = ValueKind::Text;
  int length = 0;
  int decimals = 0;
  int keyCode = 0;  // 0 none, 1 key, 2 code, 3 reference to referenceTable
  std::string referenceTable;
  bool required = false;
  Variant value;
};

}  // namespace formatbank
