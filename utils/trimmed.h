// Blanks around a text typed into a form or read from a table do not belong to its value.
#pragma once

#include <string_view>

// `text` without the spaces and tabs at its two ends; a text of blanks only gives the empty view.
inline std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
