// The fields of a WordprocessingML part: simple fields and fields of begin, separate and end
// characters, their codes, and the files that INCLUDETEXT and INCLUDEPICTURE fields name.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace docx::fields {

struct Field {
  pugi::xml_node begin;     // the begin character, or the simple field
  pugi::xml_node separate;  // the separate character; empty for a simple field or none
  pugi::xml_node end;       // the end character; empty for a simple field
  std::string code;
};

// The outermost fields of the part in document order; a field left without its end is none.
std::vector<Field> fieldsOf(pugi::xml_node root);

enum class IncludeKind { kNone, kText, kPicture };
struct Include {
  IncludeKind kind = IncludeKind::kNone;
  std::string file;
};
// The file of an INCLUDETEXT or INCLUDEPICTURE code, quoted (doubled backslashes read as one) or
// not; kNone for any other field.
Include includeOf(const std::string& code);

// Removes the field's result; the empty run returned stands where the new result goes and is to
// be removed after it.
pugi::xml_node clearResult(Field& field);
// Word keeps the result of a locked field as it is.
void lock(const Field& field);

}  // namespace docx::fields
