// Trimming keeps the inner blanks and the text's own bytes (Cyrillic in UTF-8 too), and drops only
// spaces and tabs at the ends.
#include "utils/trimmed.h"

#include <gtest/gtest.h>

namespace trimmed_test {

TEST(Trimmed, DropsSpacesAndTabsAtTheEndsOnly) {
  const struct {
    std::string_view text, expected;
  } cases[] = {
      {"", ""},
      {" \t \t", ""},
      {"12", "12"},
      {"  12А\t", "12А"},
      {"\t1 2 \t3 ", "1 2 \t3"},
      {"вход Б", "вход Б"},
      {"\n7\n", "\n7\n"},  // a line end is not a blank of a field
      {" x", "x"},
      {"x ", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace trimmed_test
