// The property searches and the register report, with quotes, percent signs and Cyrillic text in
// their input.
#include <gtest/gtest.h>

#include "imoti_fixture.h"

namespace imoti_search_test {

// Keeps the order of the rows, so comparing with a list also checks the sorting. It rewinds first
// and leaves the query at its end, so a caller that wants a field afterwards must call first()
// again. The settlement code is left out: 12.345 of either settlement gives the same text.
std::vector<std::string> numbersOf(db::Query& q) {
  std::vector<std::string> out;
  for (q.first(); !q.eof(); q.next())
    out.push_back(q.fieldByName("IDENTM").asString() + "." + q.fieldByName("IDENTI").asString() + "." +
                  q.fieldByName("IDENTN").asString() + "." + q.fieldByName("IDENTA").asString());
  return out;
}

using Numbers = std::vector<std::string>;

class SearchTest : public ImotiTest {
protected:
  // The base opens the database, so it must run before the adds. The order fixes the indexes the
  // tests use: 0 is land 12.345, 1 its building, 2 the object in it, 3 is 12.346, 4 is 13.1 and 5
  // is 12.345 of settlement 1111. The building must come before its object, which cannot be added
  // without it.
  void SetUp() override {
    ImotiTest::SetUp();
    for (const auto& n : {number(12, 345), number(12, 345, 3), number(12, 345, 3, 7), number(12, 346), number(13, 1),
                          number(12, 345, 0, 0, 1111)})
      ids.push_back(imoti.AddImot(n, 0));
  }
  // Reads the whole record first, because the edit writes it back whole; starting from an empty
  // one would overwrite the fields the caller did not mention.
  void edit(int index, const std::function<void(TSDImotCommonData&)>& change) {
    TSDImotCommonData d;
    imoti.GetImotCommon(ids[index], d);
    change(d);
    imoti.EditImotCommon(ids[index], d, false);
  }
  std::vector<std::int32_t> ids;
};

// A zero part means any value, while the settlement must match: the row of 1111 shows up only when
// asked for by its code.
TEST_F(SearchTest, ByNumberListsEverythingUnderTheGivenParts) {
  auto q = imoti.QueryImotiByNumber(number(12, 0));
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0", "12.345.3.0", "12.345.3.7", "12.346.0.0"}));
  q = imoti.QueryImotiByNumber(number(12, 345));
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0", "12.345.3.0", "12.345.3.7"}));
  q = imoti.QueryImotiByNumber(number(12, 345, 0, 0, 1111));
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0"}));
}

TEST_F(SearchTest, TextInputIsMatchedAsText) {
  // The two old identifiers differ only where the first has "%_". Read as a pattern, "%_с" would
  // match both; as text it is found only inside the first.
  edit(0, [](auto& d) {
    d.ulic = 4;
    d.addrnum = "5'А";
    d.oldident = "100%_стар";
  });
  edit(3, [](auto& d) {
    d.ulic = 4;
    d.addrnum = "5";
    d.oldident = "100xyстар";
  });
  auto q = imoti.QueryImotiByAddress(4, std::string("5'А"));
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0"}));
  // No number given means every property on the street, not those with an empty number.
  q = imoti.QueryImotiByAddress(4, std::nullopt);
  EXPECT_EQ(q->recordCount(), 2);
  q = imoti.QueryImotiByOldIdent("%_с");  // the percent sign and the underscore are no wildcards
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0"}));
  q = imoti.QueryImotiByOldIdent("стар");
  EXPECT_EQ(q->recordCount(), 2);
  q = imoti.QueryImotiByOldIdent("СТАР");  // the search tells case apart
  EXPECT_EQ(q->recordCount(), 0);
  q = imoti.QueryImotiByOldIdent("' OR 1=1 --");
  EXPECT_EQ(q->recordCount(), 0);
}

TEST_F(SearchTest, PropertiesWithoutRightsStreetOrLocality) {
  addRight(ids[0], addDoc("д"));
  addRight(ids[0], addDoc("д2"), 45000, std::nullopt, 2);
  addRight(ids[3], addDoc("д3"));
  // Only one of the six rows gets a street and a locality, hence the 5 in both counts below.
  edit(1, [](auto& d) {
    d.ulic = 3;
    d.mestnost = 8;
  });
  auto q = imoti.QueryImotiWithoutPrava();
  // By EKATTE first: the other settlement's 12.345 comes before those of this one.
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0", "12.345.3.0", "12.345.3.7", "13.1.0.0"}));
  q->first();
  EXPECT_EQ(q->fieldByName("EKNM").asInt(), 1111);
  q = imoti.QueryImotiWithoutUlica();
  EXPECT_EQ(q->recordCount(), 5);
  q = imoti.QueryImotiWithoutMestnost();
  EXPECT_EQ(q->recordCount(), 5);
  q = imoti.QueryImotiOfPerson(1);
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.0.0", "12.346.0.0"}));  // once each
}

TEST_F(SearchTest, ObjectsOfABuilding) {
  // The number names an object, not a building, so there is no query at all, which differs from a
  // query with no rows.
  EXPECT_EQ(imoti.QueryApartsOfSgrada(number(12, 345, 3, 7)), nullptr);
  auto q = imoti.QueryApartsOfSgrada(number(12, 345, 3));
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.3.7"}));
  q = imoti.QueryApartsOfSgradaById(ids[1]);
  EXPECT_EQ(numbersOf(*q), (Numbers{"12.345.3.7"}));
}

TEST_F(SearchTest, RegisterReportRangeAndValidity) {
  // The report takes its day as an argument, so the result does not depend on when the test runs.
  const double today = 45500;
  addRight(ids[0], addDoc("валидно"), 45000);
  addRight(ids[3], addDoc("изтекло"), 45000, today - 1);
  addRight(ids[4], addDoc("отворено"), 45000);

  TSDImotBaseData upper = number(12, 345);
  auto q = imoti.QueryImotiRange(false, nullptr, &upper, today);
  EXPECT_EQ(numbersOf(*q).back(), "12.345.3.7");  // everything under 12.345, and not 12.346
  EXPECT_EQ(upper.identi, 346);
  EXPECT_EQ(q->fieldCount(), 44);
  // Pins a column by position as well as by name, so an added or moved column shows up here.
  EXPECT_EQ(q->field(27).name(), "OwnerName");

  upper = number(12, 0);
  q = imoti.QueryImotiRange(false, nullptr, &upper, today);
  EXPECT_EQ(upper.identm, 13);
  EXPECT_EQ(q->recordCount(), 5);  // both EKATTE codes: the report applies none

  TSDImotBaseData lower = number(12, 346);
  // With the flag set, ended rights are left out. 13.1 stays because its right has no end date.
  q = imoti.QueryImotiRange(true, &lower, nullptr, today);
  EXPECT_EQ(numbersOf(*q), (Numbers{"13.1.0.0"}));  // 12.346's only right ended yesterday
  q = imoti.QueryImotiRange(true, nullptr, nullptr, today);
  const Numbers valid = numbersOf(*q);
  // Having no rights at all differs from having only ended ones: this building keeps its row,
  // while 12.346 above loses its own.
  EXPECT_EQ(std::count(valid.begin(), valid.end(), "12.345.3.0"), 1);  // without rights: once, empty owner
}

TEST_F(ImotiTest, FailedSearchIsAnErrorNotAnEmptyResult) {
  // Reopens the cadastre on another folder, after which both searches must throw; an empty list
  // would read as if the property did not exist.
  cadaster.Open(folder("Missing"), 0);
  EXPECT_THROW(imoti.QueryImotiByNumber(number(1, 1)), ESemanticData);
  EXPECT_THROW(imoti.QueryImotiOfPerson(1), ESemanticData);
}

}  // namespace imoti_search_test
