// Field and index definitions of a table: what createTable takes and fieldDefs/indexDefs give back.
// Fields keep their creation order, because callers address many of them by position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// The logical types the tables use; each has its own declared SQLite column type, so that the type
// survives in the file and comes back from fieldDefs and from query columns.
enum class FieldType {
  AutoInc,   // read-only counter set at post, never reused
  SmallInt,  // -32768..32767, out of range is an error, never a wrap
  Integer,   // 32-bit, range-checked
  Float,
  Boolean,   // 0/1, may be null
  Date,      // day number (days since 30.12.1899) as a double; the time part is dropped on write
  DateTime,  // the same day number with the time as its fraction
  String,    // UTF-8, cut to `size` characters; "" is stored as null and null reads ""
  Bytes,     // exactly `size` bytes; shorter writes are zero-padded, null reads as `size` zero bytes
  Blob,      // any bytes; zero length is null
  Memo,      // a blob read and written as text
};

// The types that hold text: a case-insensitive index folds only these.
inline bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

struct FieldDef {
  std::string name;
  FieldType type = FieldType::Integer;
  int size = 0;           // characters of a String, bytes of a Bytes field; ignored otherwise
  bool required = false;  // checked at post
};

struct IndexDef {
  std::string name;                 // "" names the unnamed primary index
  std::vector<std::string> fields;  // in key order
  bool primary = false;             // unique by nature; gives the table its order
  bool unique = false;
  bool caseInsensitive = false;  // folds Latin and Cyrillic case of text fields, no effect on others
};

// "FL_ImotID; FL_Etaj" -> {"FL_ImotID", "FL_Etaj"}: fields separated by ';', blanks trimmed.
std::vector<std::string> splitFieldList(std::string_view list);

// The name of a field type as the error messages show it.
const char* fieldTypeName(FieldType type);

}  // namespace db
