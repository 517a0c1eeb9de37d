// What an import or an export said, one line a message, as the tests that judge an exchange
// compare it: the semantic, then the graphic messages by their texts, then the syntax errors by
// their codes and lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/import/import_error_lists.h"

namespace said_lines {

// Where each error list stood: what one run said is what came after its mark.
struct Mark {
  std::int32_t sem = 0, graph = 0, syntax = 0;
};

inline Mark MarkOf(const TImportErrorLists& lists) {
  return {lists.SemErrors.Count(), lists.GraphErrors.Count(), lists.SynErrors.Count()};
}

inline std::vector<std::string> Lines(const TImportErrorLists& lists, Mark from = {}) {
  std::vector<std::string> said;
  for (std::int32_t i = from.sem; i < lists.SemErrors.Count(); ++i) said.push_back(lists.SemErrors[i].text);
  for (std::int32_t i = from.graph; i < lists.GraphErrors.Count(); ++i) said.push_back(lists.GraphErrors[i].text);
  for (std::int32_t i = from.syntax; i < lists.SynErrors.Count(); ++i)
    said.push_back("(syntax " + std::to_string(lists.SynErrors[i].code) + ") line " +
                   std::to_string(lists.SynErrors[i].line));
  return said;
}

}  // namespace said_lines
