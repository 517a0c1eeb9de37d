// Field list parsing and field type names.
#include "platform/db/field_def.h"

namespace db {

// Cuts the list at each ';' and trims spaces, not tabs, from both ends of a piece. Empty pieces
// are dropped, so "A;;B;" gives A and B, and an empty list gives an empty vector.
std::vector<std::string> splitFieldList(std::string_view list) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view part = list.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) fields.emplace_back(part);
    // Past the last piece this is size + 1, which ends the loop: "A; B" goes 0, 2, 5.
    start = end + 1;
  }
  return fields;
}

const char* fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::AutoInc: return "AutoInc";
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::Float: return "Float";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Date: return "Date";
    case FieldType::DateTime: return "DateTime";
    case FieldType::String: return "String";
    case FieldType::Bytes: return "Bytes";
    case FieldType::Blob: return "Blob";
    case FieldType::Memo: return "Memo";
  }
  // Reached only by a value that matches no enumerator, such as a bad cast.
  return "?";
}

}  // namespace db
