// Fields of a part: finding them, reading INCLUDETEXT and INCLUDEPICTURE codes, replacing results.
#include "platform/docx/field_links.h"

#include <cctype>

#include "platform/docx/word_xml.h"

namespace docx::fields {

namespace {

bool isNamed(pugi::xml_node node, const char* name) { return std::string(node.name()) == name; }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<Field> fieldsOf(pugi::xml_node root) {
  std::vector<Field> found;
  Field open;
  int depth = 0;
  for (pugi::xml_node n = root; n; n = wordxml::nextInOrder(n, root)) {
    if (isNamed(n, "w:fldSimple") && depth == 0) {
      // A simple field inside another is part of that one's result.
      bool nested = false;
      for (pugi::xml_node up = n.parent(); up && up != root; up = up.parent()) nested |= isNamed(up, "w:fldSimple");
      if (!nested) found.push_back({n, {}, {}, n.attribute("w:instr").value()});
    } else if (isNamed(n, "w:fldChar")) {
      const std::string type = n.attribute("w:fldCharType").value();
      if (type == "begin") {
        if (depth++ == 0) open = {n, {}, {}, {}};
      } else if (type == "separate" && depth == 1) {
        open.separate = n;
      } else if (type == "end" && depth > 0 && --depth == 0) {
        open.end = n;
        found.push_back(open);
      }
    } else if (isNamed(n, "w:instrText") && depth == 1 && !open.separate) {
      open.code += n.text().get();
    }
  }
  return found;
}

Include includeOf(const std::string& code) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  };
  blanks();
  std::size_t from = i;
  while (i < code.size() && !std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  const std::string name = upper(code.substr(from, i - from));
  Include include;
  if (name == "INCLUDETEXT")
    include.kind = IncludeKind::kText;
  else if (name == "INCLUDEPICTURE")
    include.kind = IncludeKind::kPicture;
  else
    return include;
  blanks();
  if (i < code.size() && code[i] == '"') {
    for (++i; i < code.size() && code[i] != '"'; ++i) {
      if (code[i] == '\\' && i + 1 < code.size() && code[i + 1] == '\\') ++i;
      include.file += code[i];
    }
  } else {
    from = i;
    while (i < code.size() && !std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    include.file = code.substr(from, i - from);
  }
  if (include.file.empty()) include.kind = IncludeKind::kNone;
  return include;
}

pugi::xml_node clearResult(Field& field) {
  if (!field.end) {
    pugi::xml_node simple = field.begin;
    while (simple.first_child()) simple.remove_child(simple.first_child());
    return simple.append_child("w:r");
  }
  pugi::xml_node endRun = field.end.parent();
  if (!field.separate) {
    pugi::xml_node run = endRun.parent().insert_child_before("w:r", endRun);
    field.separate = run.append_child("w:fldChar");
    field.separate.append_attribute("w:fldCharType") = "separate";
  }
  pugi::xml_node separateRun = field.separate.parent();
  // The runs of the result, in whatever paragraphs they lie.
  std::vector<pugi::xml_node> result;
  for (pugi::xml_node n = wordxml::nextInOrder(separateRun, separateRun.root()); n && n != endRun;
       n = wordxml::nextInOrder(n, separateRun.root()))
    if (isNamed(n, "w:r") && !wordxml::isWithin(endRun, n)) result.push_back(n);
  for (pugi::xml_node run : result)
    if (run.parent()) run.parent().remove_child(run);
  return separateRun.parent().insert_child_after("w:r", separateRun);
}

void lock(const Field& field) {
  pugi::xml_node node = field.begin;
  if (!node.attribute("w:fldLock")) node.append_attribute("w:fldLock");
  node.attribute("w:fldLock") = "1";
}

}  // namespace docx::fields
