// The rules of the ZEM import that need no map: document and right types, end dates after years,
// ideal parts, areas, restriction statuses, ZAKON, and the kinds and number keys of the pre-pass.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/core/import/zem_hist_parser.h"
#include "app/core/import/zem_import_rules.h"
#include "formatbank/date_time.h"
#include "utils/missing_values.h"

namespace zem_rules_test {

// Dates and reals share their type: each has its own way of showing.
std::string ShownDate(const OptionalDate& date) {
  return date.IsEmpty() ? "null" : formatbank::FormatDate(formatbank::TDateTime{date.Value()});
}
template <class T>
std::string Shown(const PartVals::StateVal<T>& value) {
  return value.IsEmpty() ? "null" : std::to_string(value.Value());
}

TEST(ZemRules, DocumentTypesUndoTheShiftOfTheOldCodesOnly) {
  const struct {
    const char* docvid;
    int type;
  } cases[] = {{"5", 5},    {"10", 10}, {"11", 1}, {"100", 90}, {"101", 101}, {"501", 501}, {"502", 502},
               {" 17 ", 7}, {"0", 0},   {"", 0},   {"АКТ", 0},  {"5a", 0},    {"-3", -3}};
  for (const auto& c : cases) EXPECT_EQ(c.type, zem_rules::DocumentType(c.docvid)) << c.docvid;
}

TEST(ZemRules, RightTypesOfContractsAndRestrictions) {
  EXPECT_EQ(10, zem_rules::ContractType(501));
  EXPECT_EQ(7, zem_rules::ContractType(502));
  for (const int other : {0, 15, 500, 503}) {
    EXPECT_EQ(0, zem_rules::ContractType(other)) << other;
    EXPECT_FALSE(zem_rules::IsContractDocument(other)) << other;
  }
  const int restrictions[][2] = {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {0, 0}, {5, 0}, {kMissingInt, 0}};
  for (const auto& [type, right] : restrictions) EXPECT_EQ(right, zem_rules::RestrictionType(type)) << type;
}

TEST(ZemRules, EndDatesAfterWholeYearsOfTheRegistration) {
  const struct {
    int year, month, day;
    const char* srok;
    const char* end;
  } cases[] = {
      {2001, 3, 15, "10", "15.03.2011"}, {2000, 2, 29, "1", "null"},    {2000, 2, 29, "4", "29.02.2004"},
      {2001, 3, 15, "", "null"},         {2001, 3, 15, " ", "null"},    {2001, 3, 15, "x", "15.03.2001"},
      {2001, 3, 15, "-1", "15.03.2000"}, {2001, 3, 15, "9000", "null"},
  };
  for (const auto& c : cases) {
    const auto registered = formatbank::EncodeDate(c.year, c.month, c.day);
    ASSERT_TRUE(registered);
    EXPECT_EQ(c.end, ShownDate(zem_rules::EndAfterYears(*registered, c.srok))) << c.year << " " << c.srok;
  }
}

// The export writes a restriction by the inverses of the import's rules: what it writes, the
// import reads back as the right it came from, and a right no row gives back has no row.
TEST(ZemRules, TheTypeOfARestrictionRowGivesTheRightTypeBack) {
  const struct {
    std::int32_t right;
    std::optional<int> type;
  } cases[] = {{11, 1}, {12, 2}, {13, 3}, {14, 4}, {0, kMissingInt}, {1, {}}, {7, {}}, {10, {}}, {15, {}}, {-1, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.type, zem_rules::RestrictionTypeCode(c.right)) << c.right;
    if (c.type) {
      EXPECT_EQ(c.right, zem_rules::RestrictionType(*c.type)) << c.right;
    }
  }
}

TEST(ZemRules, TheTermOfARestrictionGivesItsEndBack) {
  const auto day = [](int year, int month, int day) { return *formatbank::EncodeDate(year, month, day); };
  const struct {
    formatbank::TDateTime registered;
    OptionalDate end;
    std::optional<std::string> srok;
  } cases[] = {
      {day(2001, 3, 15), OptionalDate(), ""},
      {day(2001, 3, 15), OptionalDate(day(2011, 3, 15).value), "10"},
      {day(2001, 3, 15), OptionalDate(day(2001, 3, 15).value), "0"},
      {day(2001, 3, 15), OptionalDate(day(2000, 3, 15).value), "-1"},
      {day(2001, 3, 15), OptionalDate(day(2999, 3, 15).value), "998"},
      // A registration at noon counts its years from the day.
      {formatbank::TDateTime{day(2001, 3, 15).value + 0.5}, OptionalDate(day(2004, 3, 15).value), "3"},
      {day(2000, 2, 29), OptionalDate(day(2004, 2, 29).value), "4"},
      // Ends no whole years give: another day, a day past the column's three characters, a time of
      // day, 28 February for a registration on the 29th.
      {day(2001, 3, 15), OptionalDate(day(2011, 3, 16).value), {}},
      {day(2001, 3, 15), OptionalDate(day(3001, 3, 15).value), {}},
      {day(2001, 3, 15), OptionalDate(day(1901, 3, 15).value), {}},
      {day(2001, 3, 15), OptionalDate(day(2011, 3, 15).value + 0.25), {}},
      {day(2000, 2, 29), OptionalDate(day(2001, 2, 28).value), {}},
  };
  for (const auto& c : cases) {
    const std::string shown = formatbank::FormatDate(c.registered) + " - " + ShownDate(c.end);
    const std::optional<std::string> srok = zem_rules::TermOfEnd(c.registered, c.end);
    EXPECT_EQ(c.srok, srok) << shown;
    if (srok) {
      EXPECT_EQ(ShownDate(c.end), ShownDate(zem_rules::EndAfterYears(c.registered, *srok))) << shown;
    }
  }
}

TEST(ZemRules, IdealPartsOfOwnership) {
  // A numerator of 0 keeps its denominator, as the export writes a part 0/2 of the register; a
  // negative one is 0 and said.
  const struct {
    int doci1;
    double doci2;
    const char* chpart;
    const char* znpart;
    bool valid;
  } cases[] = {{1, 2, "1", "2.000000", true},
               {kMissingInt, 2, "null", "2.000000", true},
               {kMissingInt, kMissingReal, "null", "null", true},
               {0, 2, "0", "2.000000", true},
               {0, 0, "0", "0.000000", true},
               {0, kMissingReal, "0", "null", true},
               {-4, 2, "0", "2.000000", false},
               {INT_MIN, kMissingReal, "0", "null", false},
               {3, kMissingReal, "3", "null", true}};
  for (const auto& c : cases) {
    TSDPravoData right;
    EXPECT_EQ(c.valid, zem_rules::OwnershipPart(c.doci1, c.doci2, right)) << c.doci1;
    EXPECT_EQ(c.chpart, Shown(right.chpart)) << c.doci1;
    EXPECT_EQ(c.znpart, Shown(right.znpart)) << c.doci1;
  }
}

TEST(ZemRules, AreasStatusesAndZakon) {
  EXPECT_EQ("1500.000000", Shown(zem_rules::AreaOrNull(1.5)));
  EXPECT_EQ("null", Shown(zem_rules::AreaOrNull(kMissingReal)));
  const struct {
    const char* status;
    const char* stored;
  } statuses[] = {{"", "0"}, {" ", "0"}, {"1", "1"}, {"2", "2"}, {"3", "null"}, {"12", "null"}};
  for (const auto& s : statuses) EXPECT_EQ(s.stored, Shown(zem_rules::RestrictionStatus(s.status))) << s.status;
  EXPECT_EQ(1, zem_rules::Zakon(" ", 7));
  EXPECT_EQ(2, zem_rules::Zakon("2", 7));
  EXPECT_EQ(7, zem_rules::Zakon("1", 7));
  EXPECT_EQ(7, zem_rules::Zakon("", 7));
}

TEST(ZemPrePass, KindsFromDataType) {
  const struct {
    const char* dataType;
    std::uint16_t kind;
  } cases[] = {{"", 1},  {"1", 4},  {"12", 4}, {"5", 2}, {"7x", 2}, {"9", 2},
               {"0", 1}, {" 5", 1}, {" ", 1},  {"2", 1}, {"A", 1}};
  for (const auto& c : cases) EXPECT_EQ(c.kind, zem_prepass::KindFromDataType(c.dataType)) << '"' << c.dataType << '"';
}

TEST(ZemPrePass, CadastralNumberKeysKeepEveryPart) {
  EXPECT_EQ(12003004, zem_prepass::CadNumberKey({12, 3, 4}));
  // Parts at the ends of 32 bits: no overflow, and keys of different numbers stay apart.
  EXPECT_EQ(static_cast<std::int64_t>(INT_MAX) * 1000000 + static_cast<std::int64_t>(INT_MAX) * 1000 + INT_MAX,
            zem_prepass::CadNumberKey({INT_MAX, INT_MAX, INT_MAX}));
  EXPECT_EQ(static_cast<std::int64_t>(INT_MIN) * 1000000, zem_prepass::CadNumberKey({INT_MIN, 0, 0}));
  CZEMHistParser::NumberMap numbers(101);
  numbers.Add({INT_MAX, 1, 0}, 7);
  numbers.Add({INT_MAX, 2, 0}, 8);
  EXPECT_EQ(7, *numbers.Find({INT_MAX, 1, 0}));
  EXPECT_EQ(8, *numbers.Find({INT_MAX, 2, 0}));
  EXPECT_EQ(CZEMHistParser::NumberMap::EmptyItem(), numbers.Find({INT_MAX, 3, 0}));
}

}  // namespace zem_rules_test
