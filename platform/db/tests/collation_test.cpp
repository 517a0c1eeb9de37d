// Text order and case of Latin and Cyrillic: the collations, the case functions, and what tables
// and indexes do with them.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/db/cyrillic_collation.h"
#include "platform/db/db_error.h"

using db::FieldType;
using db::Table;

namespace collation_test {

// Comparisons promise only a direction, so results are cut to -1, 0 or 1 before they are checked:
// 7 gives 1 - 0 = 1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(Collation, OrderIgnoresCaseAndBreaksTiesByBytes) {
  struct Case {
    const char* a;
    const char* b;
    int text, noCase;
  } cases[] = {
      {"абв", "АБВ", 1, 0}, {"Ябълка", "ананас", 1, 1}, {"ана", "Ана", 1, 0},   {"a", "B", -1, -1},
      {"Z", "а", -1, -1},   {"ѝ", "Ѝ", 1, 0},           {"", "а", -1, -1},      {"аб", "а", 1, 1},
      {"Ґ", "ґ", -1, 0},    {"x\xff", "x\xfe", 1, 1},   {"same", "same", 0, 0},
  };
  // `text` falls back to bytes when only case differs, `noCase` stays 0: "ана" against "Ана" gives
  // 1 and 0, as а (D0 B0) follows А (D0 90).
  for (const Case& c : cases) {
    EXPECT_EQ(sign(db::compareText(c.a, c.b)), c.text) << c.a << " " << c.b;
    // Swapped arguments must give the opposite sign, or an index would have no consistent order;
    // equal texts stay 0.
    EXPECT_EQ(sign(db::compareText(c.b, c.a)), -c.text) << c.a << " " << c.b;
    EXPECT_EQ(sign(db::compareTextNoCase(c.a, c.b)), c.noCase) << c.a << " " << c.b;
  }
}

TEST(Collation, UpperAndLowerMapLatinAndCyrillic) {
  struct Case {
    const char *text, *upper, *lower;
  } cases[] = {
      {"Иван Petrov", "ИВАН PETROV", "иван petrov"},
      {"ёѐђѓєѕіїјљњћќѝўџґ", "ЁЀЂЃЄЅІЇЈЉЊЋЌЍЎЏҐ", "ёѐђѓєѕіїјљњћќѝўџґ"},
      {"№ 12-б", "№ 12-Б", "№ 12-б"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db::upperText(c.text), c.upper);
    // Starts from the upper form, so this also proves that each pair maps back.
    EXPECT_EQ(db::lowerText(c.upper), c.lower);
  }
}

using CollationTableTest = DbTest;

TEST_F(CollationTableTest, IndexOrderAndSearchIgnoreCyrillicCase) {
  db_->createTable("Persons", {{"Name", FieldType::String, 20}}, {{"ByName", {"Name"}, false, false}});
  Table t(db_, "Persons");
  t.setIndexName("ByName");
  t.open();
  for (const char* n : {"петров", "Алексиев", "Петров", "борисов", "Ana", "ЯНЕВ"}) addRow(t, {n});
  // The index isn't case-insensitive, so the two spellings are separate keys, tied on letters and
  // ordered by bytes: П (D0 9F) before п (D0 BF).
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"Ana", "Алексиев", "борисов", "Петров", "петров", "ЯНЕВ"}));
  // Nearest search in that order; exact search stays case-sensitive.
  ASSERT_TRUE(t.findNearest({"П"}));
  EXPECT_EQ(t.fieldByName("Name").asString(), "Петров");
  EXPECT_TRUE(t.findKey({"петров"}));
  EXPECT_EQ(t.fieldByName("Name").asString(), "петров");
  EXPECT_FALSE(t.findKey({"ПЕТРОВ"}));
  // Bounds are whole values, not prefixes: "Петров" sorts after the shorter "П" and falls outside.
  t.setRange({"Б"}, {"П"});
  EXPECT_EQ(column(t, "Name"), (std::vector<std::string>{"борисов"}));
}

TEST_F(CollationTableTest, CaseInsensitiveUniqueIndex) {
  // The last flag makes uniqueness ignore case, within one PrimitiveType since that field leads
  // the key.
  db_->createTable("UO", {{"PrimitiveType", FieldType::SmallInt}, {"Code", FieldType::String, 10}},
                   {{"CodeIndex", {"PrimitiveType", "Code"}, false, true, true}});
  Table t(db_, "UO");
  t.setIndexName("CodeIndex");
  t.open();
  addRow(t, {1, "Жп"});
  t.append();
  t.field(0).setInt(1);
  t.field(1).setString("жП");
  EXPECT_THROW(t.post(), db::DbKeyViolation);
  // Drops the refused row before another is added.
  t.cancel();
  addRow(t, {2, "жП"});  // another type: no clash
  // Here the exact search ignores case too, yet the row keeps its stored spelling.
  EXPECT_TRUE(t.findKey({1, "ЖП"}));
  EXPECT_EQ(t.field(1).asString(), "Жп");
}

}  // namespace collation_test
