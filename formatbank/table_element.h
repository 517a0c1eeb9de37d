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
  bool wide = false;  // an integer handed on in 64 bits: no 32-bit limit
  Variant value;
};

// A field as a format's table lists it.
struct TableFieldDef {
  const char* name;
  char type;
  int length;
  int decimals;
  int key;
  const char* reference;  // for key 3
  ValueKind kind;
  bool required;
};

inline TableElement MakeTableElement(const TableFieldDef& f) {
  TableElement e;
  e.name = f.name;
  e.typeLetter = std::string(1, f.type);
  e.kind = f.kind;
  e.length = f.length;
  e.decimals = f.decimals;
  e.keyCode = f.key;
  // A key may name the table it belongs to as well (IMOTKATEG's IDENT).
  if (f.reference) e.referenceTable = f.reference;
  e.required = f.required;
  return e;
}

}  // namespace formatbank
