// The rules of the exported records: angles, identifiers (the regulation one read back by the
// import's parser), dates by output mode, extents and origins, and the optional value.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "app/core/export/export_rules.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "utils/state_val.h"

namespace export_rules_test {

using namespace export_rules;
constexpr double kPi = std::numbers::pi;

TEST(ExportRulesTest, RotationsBecomeGradsClockwiseFromNorth) {
  const struct {
    double radians;
    int userIndex;
    bool rotateArrows;
    double grads;
  } cases[] = {
      {0, 1, false, 100},
      {kPi / 2, 1, false, 0},
      {kPi, 1, false, 300},
      {3 * kPi / 2, 1, false, 200},
      {-kPi / 2, 1, false, 200},
      {2 * kPi, 1, false, 100},
      {0, kEntranceArrowClass, true, 0},  // the arrow turned by a quarter first
      {0, kEntranceArrowClass, false, 100},
      {0, 1, true, 100},  // only the arrows turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.radians << " " << c.userIndex << " " << c.rotateArrows);
    EXPECT_NEAR(c.grads, SymbolGrads(c.radians, c.userIndex, c.rotateArrows), 1e-9);
    EXPECT_LT(SymbolGrads(c.radians, c.userIndex, c.rotateArrows), 400);
  }
}

TEST(ExportRulesTest, ContourIdentifiersDropTrailingZeros) {
  EXPECT_EQ("12.3", MakeContourId(12, 3, 0, 0));
  EXPECT_EQ("12.3.4", MakeContourId(12, 3, 4, 0));
  EXPECT_EQ("12.3.4.5", MakeContourId(12, 3, 4, 5));
  EXPECT_EQ("12.3.0.5", MakeContourId(12, 3, 0, 5));
  EXPECT_EQ("0.0", MakeContourId(0, 0, 0, 0));
}

TEST(ExportRulesTest, ARegulationIdentifierReadsBackToItsNumbers) {
  const struct {
    std::int32_t regnum, regkv, regpar;
    const char* id;
    bool carried;
  } cases[] = {
      {12345, 6789, 1, "12345.6789.1", true},
      {0, 6789, 1, "6789.1", true},  // no plan number: the short form
      {0, 12, 0, "12", true},        // a plot 0: the block alone
      {0, 0, 7, "0.0.7", true},      // a plot without a block
      {5, 12, 0, "12", false},       // the plan number cannot go with a plot 0
      {5, 0, 7, "0.0.7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::string id;
    EXPECT_EQ(c.carried, RegContourId(c.regnum, c.regkv, c.regpar, id));
    EXPECT_EQ(c.id, id);
    std::int32_t num = -1, kv = -1, par = -1, nn = -1;
    ASSERT_TRUE(ParseRegConturNumber(id, num, kv, par, nn));
    EXPECT_EQ(c.carried ? c.regnum : 0, num);
    EXPECT_EQ(c.regkv, kv);
    EXPECT_EQ(c.regpar, par);
  }
}

TEST(ExportRulesTest, APropertyNumberFitsItsPlacesAndColumnOrIsNone) {
  const struct {
    std::int32_t district, property, building;
    int digits;
    std::int64_t number;  // -1: none
  } cases[] = {
      {12, 3, 0, 8, 12000300},
      {12, 9999, 99, 8, 12999999},
      {99, 9999, 99, 8, 99999999},
      {100, 0, 1, 8, -1},
      {100, 0, 1, 9, 100000001},
      {999, 9999, 99, 9, 999999999},
      {1000, 1, 0, 9, -1},
      {12, 10000, 0, 9, -1},
      {12, 3, 100, 9, -1},
      {-1, 3, 0, 9, -1},
      {12, -3, 0, 9, -1},
      {2148, 1, 0, 10, 2148000100},
      {2147483647, 1, 0, 18, 2147483647000100},  // beyond 32 bits, not wrapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MakeContourId(c.district, c.property, c.building, 0) + " in " + std::to_string(c.digits));
    const std::optional<std::int64_t> number = PropertyNumber(c.district, c.property, c.building, c.digits);
    EXPECT_EQ(c.number, number.value_or(-1));
    if (!number) continue;
    std::int32_t district = -1, property = -1, building = -1;
    ASSERT_TRUE(ImotNumber::SplitImotNumber(*number, district, property, building));
    EXPECT_EQ(c.district, district);
    EXPECT_EQ(c.property, property);
    EXPECT_EQ(c.building, building);
  }
}

TEST(ExportRulesTest, ARegulationContourNumberFitsItsPlacesAndColumnOrIsNone) {
  const struct {
    std::int32_t regnum, regkv, regpar, regnn;
    std::int64_t number;  // -1: none
  } cases[] = {
      {0, 12, 3, 0, 120300},     {999, 9999, 99, 99, 99999999999},
      {1000, 1, 0, 0, -1},  // eleven digits in the column
      {5, 10000, 0, 0, -1},      {5, 1, 100, 0, -1},
      {5, 1, 1, 100, -1},        {-5, 1, 1, 1, -1},
      {22, 0, 0, 0, 2200000000},  // beyond 32 bits, not wrapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(MakeContourId(c.regnum, c.regkv, c.regpar, c.regnn));
    EXPECT_EQ(c.number, RegContourNumber(c.regnum, c.regkv, c.regpar, c.regnn, 11).value_or(-1));
  }
}

TEST(ExportRulesTest, ThePointNumberIsTheWholeTextAsAnInteger) {
  EXPECT_EQ(234567, WholeNumber("234567"));
  EXPECT_EQ(-4, WholeNumber("-4"));
  EXPECT_EQ(0, WholeNumber("12a"));
  EXPECT_EQ(0, WholeNumber(""));
  EXPECT_EQ(0, WholeNumber("99999999999"));
}

TEST(ExportRulesTest, DatesFollowTheOutputModeOfTheLayer) {
  const TDateTime now = 46000.5, past = 45000, future = 47000;
  const LayerExportFlags normal{1, kNormalOutput}, history{1, kHistoryOutput}, project{1, kProjectOutput};
  const struct {
    const LayerExportFlags* flags;
    TDateTime date, birth, death;
  } cases[] = {
      {nullptr, past, past, past}, {nullptr, future, future, 0}, {&normal, future, future, 0},
      {&normal, 0, 0, 0},          {&history, past, past, past}, {&history, future, future, now},
      {&history, 0, 0, now},       {&project, past, 0, 0},       {&project, future, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.flags ? int(c.flags->Mode) : -1) << " " << c.date);
    EXPECT_EQ(c.birth, OutputBirthDate(c.flags, c.date));
    EXPECT_EQ(c.death, OutputDeathDate(c.flags, c.date, now));
  }
}

TEST(ExportRulesTest, ExtentsUniteExactlyOrOnWholeNumbersAndTheOriginTruncates) {
  const TUWindow a{10.7, -5.5, 20.2, 30.9}, b{12.5, -3.2, 25.8, 29.1};
  const TUWindow exact = UniteExtent(a, b, false);
  EXPECT_EQ((std::vector<double>{10.7, -5.5, 25.8, 30.9}),
            (std::vector<double>{exact.XMin, exact.YMin, exact.XMax, exact.YMax}));
  const TUWindow whole = UniteExtent(a, b, true);
  EXPECT_EQ((std::vector<double>{10, -5, 25, 30}),
            (std::vector<double>{whole.XMin, whole.YMin, whole.XMax, whole.YMax}));
  EXPECT_EQ(10, Origin(10.7));
  EXPECT_EQ(-5, Origin(-5.5));
  EXPECT_EQ(0, Origin(kEmptyMapExtent.XMin));
}

TEST(ExportRulesTest, TheFilterOfEveryDateKeepsTheSessionsCopies) {
  EXPECT_EQ("Info>0 AND RID>=0", AllDatesFilter(0));
  EXPECT_EQ("Info>0 AND(RID=-3 OR(RID>=0 AND RID<>3))", AllDatesFilter(3));
}

TEST(OptionalValueTest, AnEmptyValueRaisesAndSettingItEmptyKeepsTheValue) {
  PartVals::StateVal<int> empty;
  EXPECT_TRUE(empty.IsEmpty());
  try {
    (void)empty.Value();
    ADD_FAILURE() << "an empty value was read";
  } catch (const PartVals::EEmptyValAccess& e) {
    EXPECT_STREQ("Достъп до празна стойност", e.what());
  }
  PartVals::StateVal<double> zero;
  zero = 0.0;
  EXPECT_FALSE(zero.IsEmpty());
  EXPECT_EQ(0.0, zero.Value());

  PartVals::StateVal<int> kept(7), other(9);
  kept.Clear();
  other.Clear();
  EXPECT_TRUE(kept.IsEmpty());
  EXPECT_EQ(kept, other) << "two empty values are equal whatever they keep";
  EXPECT_NE(kept, PartVals::StateVal<int>(7));
  kept.Set(8);
  EXPECT_EQ(8, kept.Value());
}

// A warning is under the table its text names, else under the one being written.
TEST(ExportRulesTest, AWarningIsUnderTheTableItNames) {
  struct Case {
    const char* text;
    const char* table;
  };
  for (const Case& c : {Case{"Таблица IMOTI, колона KAT: не е изведена в 1 ред", "IMOTI"},
                        Case{"Таблица RegPriMesta, колона doc_id: не е изведена", "RegPriMesta"},
                        Case{"Право с ID = 4: таблица PRAVA, колони BEG_DATE и END_DATE", "SGRADI"},
                        Case{"Имот 1.2: заповед с ID = 7 не съществува", "SGRADI"},
                        Case{"Таблица без запетая", "SGRADI"}, Case{"Таблица , колона X", "SGRADI"}})
    EXPECT_EQ(c.table, WarnedTable(c.text, "SGRADI")) << c.text;
}

}  // namespace export_rules_test
