// The field-text helpers: the joiner as a table, and the classifier cache over a store that counts
// its queries and knows a few codes.
#include "app/gui/semantic/common/field_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace field_texts_test {

TEST(FieldTextsTest, JoinedTextsLeaveTheEmptyOnesOut) {
  struct Case {
    std::string first, second, third, joined;
  } cases[] = {
      {"", "Том 5", "", "Том 5"}, {"Рег", "", "12", "Рег, 12"}, {"", "", "", ""},
      {"a", "b", "c", "a, b, c"}, {"", "", "c", "c"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinNonEmpty(", ", c.first, c.second, c.third), c.joined) << c.joined;
}

// Codes of type 5 and 12; an unknown code raises as the classifier does, code 99 fails otherwise.
struct CountingStore {
  std::map<std::pair<int, int>, std::string> texts{{{5, 1}, "масивна"}, {{12, 1}, "частна"}, {{5, -1}, "минус"}};
  int queries = 0;
  std::string GetDescr(int type, int code, bool) {
    ++queries;
    if (code == 99) throw std::runtime_error("връзката е прекъсната");
    const auto found = texts.find({type, code});
    if (found == texts.end()) throw ESemanticData::Fmt("Невалиден код %d за класификатор от тип %d", code, type);
    return found->second;
  }
};

TEST(FieldTextsTest, EachPairCostsOneQueryAlsoWhenTheClassifierLacksIt) {
  TClfTextCache cache;
  CountingStore store;
  struct Case {
    int type, code;
    std::string text;
    int queriesAfter;
  } cases[] = {
      {5, 1, "масивна", 1}, {5, 1, "масивна", 1}, {12, 1, "частна", 2}, {5, 7, "", 3},
      {5, 7, "", 3},        {5, -1, "минус", 4},  {12, 7, "", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCachedClfText(cache, static_cast<std::uint8_t>(c.type), c.code, store), c.text) << c.code;
    EXPECT_EQ(store.queries, c.queriesAfter) << c.type << "/" << c.code;
  }
  EXPECT_THROW(GetCachedClfText(cache, 5, 99, store), std::runtime_error);
  EXPECT_EQ(cache.count(TClfTextCache::Key(5, 99)), 0u);
  // The key keeps the sign of the code apart from the type above it.
  EXPECT_EQ(TClfTextCache::Key(5, -1), 5 * 4294967296LL - 1);
  EXPECT_NE(TClfTextCache::Key(5, -1), TClfTextCache::Key(4, -1));
}

}  // namespace field_texts_test
