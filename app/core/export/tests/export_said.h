// What an export said, as the errors dialog shows it: the texts of the semantic page as they are,
// then those of the graphic page marked as such, so that a warning on the wrong page reads as
// another one and a comparison catches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/import/import_error_lists.h"

namespace export_said {

inline constexpr const char* kGraphic = "Графични: ";

// The lengths of the lists before a run, so that only what the run said is read.
struct Mark {
  std::int32_t Graphic = 0, Semantic = 0;
};
inline Mark MarkOf(const TImportErrorLists& lists) { return {lists.GraphErrors.Count(), lists.SemErrors.Count()}; }

inline std::vector<std::string> Said(const TImportErrorLists& lists, Mark from = {}) {
  std::vector<std::string> texts;
  for (std::int32_t i = from.Semantic; i < lists.SemErrors.Count(); ++i) texts.push_back(lists.SemErrors[i].text);
  for (std::int32_t i = from.Graphic; i < lists.GraphErrors.Count(); ++i)
    texts.push_back(kGraphic + lists.GraphErrors[i].text);
  return texts;
}

}  // namespace export_said
