// The import engine's rules as tables: polygon types, chain types of class-0 lines, line classes
// and their layers, angles, filter flags and the register numbers made from file numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/core/import/common_import.h"
#include "app/core/import/import_filters.h"
#include "app/core/import/import_rules.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "utils/missing_values.h"

namespace import_rules_test {

using Engine = CCommonImport<formatbank::TZEMReader>;

// Each row gives the layer first, while GetPolygonType takes the contour type first; both are part
// of the rule, as contour type 2 gives 0, 5, 2 or 7 by layer.
struct PolygonTypeCase {
  const char* layer;
  int contourType;
  int polygonType;
};

// CADASTER turns 2 into 0 and hands on the other listed contour types unchanged, even -5. REGPLAN
// and LESO translate only 2 and 3 (to 5 and 6, 7 and 8), SHEMI keeps only 2, and their other
// listed types give 0. The layer name is matched by case: "cadaster" with 1 gives 0, where
// "CADASTER" gives 1.
TEST(ImportRulesTest, PolygonTypeByLayerAndContourType) {
  const PolygonTypeCase cases[] = {
      {"CADASTER", 2, 0},   {"CADASTER", 1, 1},  {"CADASTER", 3, 3},  {"CADASTER", 4, 4}, {"CADASTER", 7, 7},
      {"CADASTER", -5, -5}, {"REGPLAN", 2, 5},   {"REGPLAN", 3, 6},   {"REGPLAN", 1, 0},  {"REGPLAN", 4, 0},
      {"SHEMI", 2, 2},      {"SHEMI", 3, 0},     {"SHEMI", 1, 0},     {"LESO", 2, 7},     {"LESO", 3, 8},
      {"LESO", 0, 0},       {"POCHKATEG", 2, 0}, {"POCHKATEG", 3, 0}, {"cadaster", 1, 0}, {"", 1, 0},
  };
  for (const PolygonTypeCase& c : cases)
    EXPECT_EQ(c.polygonType, Engine::GetPolygonType(c.contourType, c.layer)) << c.layer << " " << c.contourType;
}

// A code that was not found gives 255 whatever its text. A found one gives 255 only when it reads
// as zero ("0", "00"). Text that is no number, such as "LN", "1x" or the empty string, must not
// pass for zero and gives 254.
TEST(ImportRulesTest, ChainTypeOfAClassZeroLineFromItsUserObjectCode) {
  struct Case {
    bool found;
    const char* code;
    int type;
  };
  const Case cases[] = {
      {false, "", 255}, {false, "12", 255}, {true, "0", 255}, {true, "00", 255}, {true, "12", 254},
      {true, "1", 254}, {true, "LN", 254},  {true, "", 254},  {true, "-3", 254}, {true, "1x", 254},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.type, import_rules::ChainTypeFromCode(c.found, c.code)) << c.found << " '" << c.code << "'";
}

// Classes 20 to 99 go to History, 200 and above to Project, and the rest, negative ones included,
// to Current. The reduced class is the remainder by ten and keeps the sign, so -13 gives -3.
TEST(ImportRulesTest, LineClassesGiveTheirLayerAndLastDigit) {
  using import_rules::LineTarget;
  struct Case {
    int lineClass;
    LineTarget target;
    int reduced;
  };
  const Case cases[] = {
      {0, LineTarget::Current, 0},    {3, LineTarget::Current, 3},          {19, LineTarget::Current, 9},
      {20, LineTarget::History, 0},   {25, LineTarget::History, 5},         {99, LineTarget::History, 9},
      {100, LineTarget::Current, 0},  {103, LineTarget::Current, 3},        {199, LineTarget::Current, 9},
      {200, LineTarget::Project, 0},  {203, LineTarget::Project, 3},        {-13, LineTarget::Current, -3},
      {-25, LineTarget::Current, -5}, {2147483647, LineTarget::Project, 7},
  };
  // Both functions take the full class. The layer can't be found from the reduced one: 203 belongs
  // to Project, but its reduced class 3 would go to Current.
  for (const Case& c : cases) {
    EXPECT_EQ(c.target, import_rules::LineTargetOf(c.lineClass)) << c.lineClass;
    EXPECT_EQ(c.reduced, import_rules::ReducedLineClass(c.lineClass)) << c.lineClass;
  }
}

// The result is 2.5π - grads · π / 200, so 100 grads give 2.5π - 0.5π = 2π. Whole turns stay in: 0
// and 400 grads point the same way but give 2.5π and 0.5π, and -100 gives 3π.
TEST(ImportRulesTest, GradsBecomeRadiansFromTheXAxisWithoutReduction) {
  constexpr double kPi = 3.141592653589793;
  const std::pair<double, double> cases[] = {{100, 2 * kPi}, {0, 2.5 * kPi},  {500, 0},        {400, 0.5 * kPi},
                                             {300, kPi},     {-100, 3 * kPi}, {50, 2.25 * kPi}};
  for (const auto& [grads, radians] : cases) EXPECT_DOUBLE_EQ(radians, import_rules::RotationFromGrads(grads)) << grads;
}

// The whole text is compared, so the wording for each kind, the index in plain decimal and the
// closing "-> 0" are all fixed here.
TEST(ImportRulesTest, UserIndexWarningsNameTheKindAndTheIndex) {
  EXPECT_EQ("Невалидна стойност на потребителски индекс за геодезична точка: 17 -> 0",
            import_rules::UserIndexWarning(import_rules::kPointKind, 17));
  EXPECT_EQ("Невалидна стойност на потребителски индекс за линия: 2147483647 -> 0",
            import_rules::UserIndexWarning(import_rules::kLineKind, 2147483647));
  EXPECT_EQ("Невалидна стойност на потребителски индекс за условен знак: 5 -> 0",
            import_rules::UserIndexWarning(import_rules::kSignKind, 5));
  EXPECT_EQ("Невалидна стойност на потребителски индекс за текст: 6 -> 0",
            import_rules::UserIndexWarning(import_rules::kTextKind, 6));
  EXPECT_EQ("Невалидна стойност на потребителски индекс за контур: 9 -> 0",
            import_rules::UserIndexWarning(import_rules::kContourKind, 9));
}

TEST(ImportRulesTest, FilterFlagsByPositionAndName) {
  TImportFilters filters;
  // The order here is the order of the positions Flag takes. The loops below index this table up
  // to kCount - 1, so a new flag needs its entry at its own position.
  bool TImportFilters::*const named[] = {
      &TImportFilters::Lines,       &TImportFilters::Contures, &TImportFilters::Texts,    &TImportFilters::Points,
      &TImportFilters::Signs,       &TImportFilters::LNClass0, &TImportFilters::LNClass1, &TImportFilters::LNClass2,
      &TImportFilters::LNClass3,    &TImportFilters::LNClass4, &TImportFilters::Cadaster, &TImportFilters::Regulacia,
      &TImportFilters::SemanticData};
  for (int i = 0; i < TImportFilters::kCount; ++i) {
    // The message of the inner check shows only j; the trace adds which flag was switched off.
    SCOPED_TRACE(i);
    EXPECT_TRUE(filters.Flag(i));
    // Flag gives a reference, so this write must reach the named member, and no other.
    filters.Flag(i) = false;
    for (int j = 0; j < TImportFilters::kCount; ++j) EXPECT_EQ(j != i, filters.*named[j]) << j;
    // Switched on again, since the next round expects a single flag to be off.
    filters.Flag(i) = true;
  }
}

TEST(ImportRulesTest, ClassFlagsHoldBackOnlyTheirOwnClass) {
  TImportFilters filters;
  filters.LNClass2 = false;
  // Classes without a flag of their own pass, among them -1 and the largest int.
  const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, false}, {3, true},         {4, true},
                                        {5, true}, {7, true}, {-1, true}, {2147483647, true}};
  for (const auto& [lineClass, passes] : cases) EXPECT_EQ(passes, filters.ClassPasses(lineClass)) << lineClass;
  // A fresh set of filters turns class 2 on again before class 0 is tried alone.
  filters = TImportFilters();
  filters.LNClass0 = false;
  EXPECT_FALSE(filters.ClassPasses(0));
  EXPECT_TRUE(filters.ClassPasses(5)) << "the layer flags after the class flags are no class flags";
}

TEST(ImportRulesTest, RegisterNumbersFromFileNumbers) {
  // An empty text and no value are different results: 0 and kMissingInt give a blank number, while
  // the smallest int gives nullopt. Other numbers, negative ones too, are written in plain decimal
  // without padding.
  const std::pair<int, std::optional<std::string>> points[] = {{1234567, "1234567"},
                                                               {1000000, "1000000"},
                                                               {0, ""},
                                                               {999999, "999999"},
                                                               {17, "17"},
                                                               {2147483646, "2147483646"},
                                                               {kMissingInt, ""},
                                                               {-999999999, "-999999999"},
                                                               {std::numeric_limits<int>::min(), std::nullopt}};
  for (const auto& [number, text] : points) EXPECT_EQ(text, import_rules::GeosetNumber(number)) << number;
  // A point named by its type code and number keeps 0 as its number; the rest alike.
  for (const auto& [number, text] : points)
    EXPECT_EQ(number == 0 ? std::optional<std::string>("0") : text, import_rules::NamedPointNumber(number)) << number;

  struct Case {
    // 64 bits wide, because a full code such as 1234567890123 does not fit an int.
    std::int64_t number;
    int regnum, regkv, regpar, regnn;
  };
  // The code is cut from the right: two digits for regnn, two for regpar, four for regkv, and the
  // rest for regnum. 1234567890123 splits as 12345|6789|01|23, so regpar is 1; 99999999 has only
  // eight digits and leaves regnum 0.
  const Case contours[] = {{1234567890123LL, 12345, 6789, 1, 23}, {99999999, 0, 9999, 99, 99}, {0, 0, 0, 0, 0}};
  for (const Case& c : contours) {
    // A new record for each case, so no field can match through a value left by the one before.
    TSDRegConturiData contour;
    import_rules::SplitRegConturCode(c.number, contour);
    EXPECT_EQ(c.regnum, contour.regnum) << c.number;
    EXPECT_EQ(c.regkv, contour.regkv) << c.number;
    EXPECT_EQ(c.regpar, contour.regpar) << c.number;
    EXPECT_EQ(c.regnn, contour.regnn) << c.number;
  }
}

// Tabs and line ends go as well as spaces, but only at the ends: "a b" keeps its inner blank, and
// a text of blanks alone becomes empty.
TEST(ImportRulesTest, IdentifiersLoseTheBlanksAndControlsAroundThem) {
  const std::pair<std::string, std::string> cases[] = {
      {" 68134.1.2.3 ", "68134.1.2.3"}, {"\t12.3\r\n", "12.3"}, {"a b", "a b"}, {"  ", ""}, {"", ""}};
  for (const auto& [ident, trimmed] : cases) EXPECT_EQ(trimmed, import_rules::TrimmedIdent(ident)) << ident;
}

}  // namespace import_rules_test
