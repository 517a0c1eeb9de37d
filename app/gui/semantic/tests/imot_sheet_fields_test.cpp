// The property sheet's fields on a bare page: the controls read per kind with the first field
// refused, the year of construction, and the save with the order of a land property and its
// buildings' addresses over a real cadastre database.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "app/gui/semantic/tests/cadastre_window_fixture.h"
#include "app/gui/semantic/tests/sheet_fields_fixture.h"
#include "formkit/date_utils.h"

namespace imot_sheet_fields_test {

// Written into IMOTI by Row and into the orders by Order and Typed, and handed to ReadImotFields,
// which must put it in the order of a land property.
constexpr std::int32_t kEkatte = 68134;
// Kept apart from the dates picked on the page (45000, 45500, 45600), so an order dated 46000 can
// only have got its date from this argument.
constexpr double kToday = 46000;

using F = ImotField;
using Typed = std::vector<std::pair<ImotField, QString>>;

// Texts a user leaves as they are for every kind.
const Typed kValid = {{F::kRaion, "12"},   {F::kImot, "345"},      {F::kSgrada, "2"},   {F::kAp, "7"},
                      {F::kAddrNum, "5А"}, {F::kAddrBlok, "14"},   {F::kAddrVhod, "Б"}, {F::kAddrEt, "3"},
                      {F::kAddrAp, "9"},   {F::kDocarea, "120.5"}, {F::kGod, "1985"},   {F::kEt, "4"},
                      {F::kEt1, "1"},      {F::kBrPom, "12"},      {F::kBrEt, "2"},     {F::kKat, "3"},
                      {F::kKvartal, "17"}, {F::kParcel, "4"},      {F::kZapNom, "З-1"}};

// The page as the sheet shows a record of the kind, with the valid texts typed over it.
void ShowKind(const sheet_fields_test::ImotFieldsPage& p, std::uint8_t kind, const ImotRecords& records) {
  // Showing comes first because it fills the controls from the records; done after the typing, it
  // would put the records' values back over the valid texts.
  ShowImotFields(p.fields, kind, records);
  for (const auto& [field, text] : kValid) p.Type(field, text);
  // The two dates differ so that a mix-up shows: 45000 must end up in the land's regdate and 45500
  // in the order's zapdate.
  p.Pick(F::kVavodStart, 45000);
  p.Pick(F::kZapDate, 45500);
}

TEST(ImotSheetFields, EachKindTakesItsFieldsAndStopsAtTheFirstRefused) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    Typed typed;
    ImotField refused;
    // Switches the category edit off before the read. The same emptied category is then accepted,
    // while the case before it, with the edit enabled, is refused at kKat.
    bool katDisabled = false;
  };
  // Each case changes as little as it can from the valid texts, so the refusal has one cause. The
  // case with two bad fields pins the reading order: with both the area and the property part
  // wrong, kImot is reported because the number is read first. Quarter and parcel differ on
  // purpose: "17а" is let through as a quarter, "IV" is refused as a parcel.
  const Case cases[] = {
      {"a land property as it is", ImotNumber::kLand, {}, F::kNone},
      {"a district that is no number", ImotNumber::kLand, {{F::kRaion, "1a"}}, F::kRaion},
      {"an empty property part", ImotNumber::kLand, {{F::kImot, ""}}, F::kImot},
      {"the land's disabled building part is not read", ImotNumber::kLand, {{F::kSgrada, "x"}}, F::kNone},
      {"the land's disabled floor is not read", ImotNumber::kLand, {{F::kAddrEt, "x"}}, F::kNone},
      {"an empty area", ImotNumber::kLand, {{F::kDocarea, ""}}, F::kDocarea},
      {"an area with a comma", ImotNumber::kLand, {{F::kDocarea, "1,5"}}, F::kDocarea},
      {"an area that is no number at all", ImotNumber::kLand, {{F::kDocarea, "inf"}}, F::kDocarea},
      {"the number before the area", ImotNumber::kLand, {{F::kDocarea, ""}, {F::kImot, "?"}}, F::kImot},
      {"an empty category", ImotNumber::kLand, {{F::kKat, ""}}, F::kKat},
      {"a category of a disabled edit", ImotNumber::kLand, {{F::kKat, ""}}, F::kNone, true},
      {"a quarter that is no number", ImotNumber::kLand, {{F::kKvartal, "17а"}}, F::kNone},
      {"a parcel that is no number", ImotNumber::kLand, {{F::kParcel, "IV"}}, F::kParcel},
      {"a building as it is", ImotNumber::kBuilding, {}, F::kNone},
      {"a building part that is no number", ImotNumber::kBuilding, {{F::kSgrada, "2б"}}, F::kSgrada},
      {"a building's disabled floor is not read", ImotNumber::kBuilding, {{F::kAddrEt, ""}}, F::kNone},
      {"a year that is no number", ImotNumber::kBuilding, {{F::kGod, "1985г"}}, F::kGod},
      {"a year the calendar refuses", ImotNumber::kBuilding, {{F::kGod, "0"}}, F::kGod},
      {"empty floors above", ImotNumber::kBuilding, {{F::kEt, ""}}, F::kEt},
      {"empty floors below", ImotNumber::kBuilding, {{F::kEt1, ""}}, F::kEt1},
      {"rooms that are no number", ImotNumber::kBuilding, {{F::kBrPom, "много"}}, F::kBrPom},
      {"an object as it is", ImotNumber::kSelfContained, {}, F::kNone},
      {"an object's disabled district is not read", ImotNumber::kSelfContained, {{F::kRaion, "x"}}, F::kNone},
      {"an object part that is no number", ImotNumber::kSelfContained, {{F::kAp, ""}}, F::kAp},
      {"an object's empty floor", ImotNumber::kSelfContained, {{F::kAddrEt, ""}}, F::kAddrEt},
      {"an object's empty number of floors", ImotNumber::kSelfContained, {{F::kBrEt, ""}}, F::kBrEt},
      {"a signed number is a number", ImotNumber::kSelfContained, {{F::kBrEt, "-1"}}, F::kNone},
  };
  // One page serves every case. That works because ShowKind types all the valid texts again, and
  // these cover each field that a case changes, so no bad text reaches the next case.
  const sheet_fields_test::ImotFieldsPage page;
  for (const Case& c : cases) {
    // As loaded, with a value in every field that a save refuses empty: an emptied field is a change.
    ImotRecords records;
    // The casts to the common base give the braced list a single element type, which the range-for
    // needs to deduce it.
    for (TSDImotCommonData* r :
         {static_cast<TSDImotCommonData*>(&records.land), static_cast<TSDImotCommonData*>(&records.building),
          static_cast<TSDImotCommonData*>(&records.object)}) {
      r->identm = 40, r->identi = 345, r->identn = 2, r->identa = 7, r->addret = 3, r->docarea = 120.5;
    }
    // These fields belong to one kind each, so they cannot be set through the base pointer above.
    records.land.kat = 3;
    records.building.et = 4, records.building.et1 = 1;
    records.object.bret = 2;
    ShowKind(page, c.kind, records);
    // Typed after ShowKind, so the case's text replaces the valid one.
    for (const auto& [field, text] : c.typed) page.Type(field, text);
    if (c.katDisabled) page.Control(F::kKat)->setEnabled(false);
    TSDCadZapovedData order;
    EXPECT_EQ(ReadImotFields(page.fields, c.kind, records, order, kEkatte, kToday), c.refused) << c.what;
  }
}

TEST(ImotSheetFields, TheRecordsGetTheTextsAndKeepWhatCameBeforeARefusal) {
  const sheet_fields_test::ImotFieldsPage page;
  ImotRecords r;
  // A marker that the read must leave alone; it is checked again at the end of the land part.
  r.land.regdoc = 77;
  // A street already in the record, so that choosing entry 0 below has something to clear: 5 must
  // become kNoDictionaryEntry, not stay.
  r.land.ulic = 5;
  ShowKind(page, ImotNumber::kLand, r);
  page.Choose(F::kMestnost, 4);
  page.Choose(F::kUlic, 0);
  page.Choose(F::kVids, 2);
  page.Choose(F::kVidt, 1);
  page.Choose(F::kNtp, 0);
  page.Choose(F::kZakon, 3);
  page.Check(F::kVavod, true);
  page.EndOn(45600);
  page.Choose(F::kIzdatel, 8);
  page.Type(F::kKvartal, "17а");
  TSDCadZapovedData order;
  // ASSERT, because the field checks below mean something only if the read ran to its end.
  ASSERT_EQ(ReadImotFields(page.fields, ImotNumber::kLand, r, order, kEkatte, kToday), ImotField::kNone);
  EXPECT_EQ(r.land.identm, 12);
  EXPECT_EQ(r.land.identi, 345);
  // "2" was typed into the building part, yet 0 stays, as that edit is disabled for land. The
  // floor works the same way: "3" is typed and addret remains 0.
  EXPECT_EQ(r.land.identn, 0) << "a land property has no building part";
  EXPECT_EQ(r.land.mestnost, 4);
  EXPECT_EQ(r.land.ulic, kNoDictionaryEntry) << "no street chosen";
  EXPECT_EQ(r.land.addrnum, "5А");
  EXPECT_EQ(r.land.addrblok, "") << "a disabled edit is not read";
  EXPECT_EQ(r.land.addret, 0);
  EXPECT_EQ(r.land.vids, 2);
  EXPECT_DOUBLE_EQ(r.land.docarea, 120.5);
  EXPECT_EQ(r.land.vidt, 1);
  EXPECT_EQ(r.land.ntp, 0) << "nothing chosen";
  EXPECT_EQ(r.land.zakon, 3);
  EXPECT_TRUE(r.land.vavod.Value());
  EXPECT_EQ(r.land.kat, 3);
  EXPECT_EQ(r.land.regdate.Value(), 45000);
  EXPECT_EQ(r.land.enddate.Value(), 45600);
  EXPECT_TRUE(r.land.kvartal.IsEmpty()) << "a quarter that is no number is not known";
  EXPECT_EQ(r.land.parcel.Value(), 4);
  EXPECT_EQ(r.land.regdoc, 77) << "the order's ID is the save's";
  EXPECT_EQ(order, (TSDCadZapovedData{kEkatte, 0, "З-1", 45500, 8, {}}));

  // A building refused at its floors below keeps the year and the floors above already taken.
  ShowKind(page, ImotNumber::kBuilding, r);
  page.Type(F::kEt1, "");
  page.Choose(F::kVids, 0);
  // Set after the page was shown, so the page never saw the 6. Finding it after the read proves
  // that an empty choice left the record's value alone, unlike the land's street, which an empty
  // choice clears.
  r.building.vids = 6;
  ASSERT_EQ(ReadImotFields(page.fields, ImotNumber::kBuilding, r, order, kEkatte, kToday), ImotField::kEt1);
  EXPECT_EQ(r.building.identn, 2);
  EXPECT_EQ(r.building.vids, 6) << "nothing chosen: the value stays";
  EXPECT_EQ(r.building.addrblok, "14");
  // The refusal comes after this field in reading order, so "1985" is already stored as a date. A
  // caller must therefore not take the records as unchanged when a field is refused.
  EXPECT_EQ(r.building.god, formkit::EncodeDate(1985, 1, 1));
  EXPECT_EQ(r.building.et, 4);
  EXPECT_EQ(r.building.et1, 0);
  // The same order variable still held "З-1" from the land read. Getting the defaults with kToday
  // back shows that the read resets it, even when it ends in a refusal.
  EXPECT_EQ(order, (TSDCadZapovedData{0, 0, "", kToday, 0, {}})) << "only a land property has an order";
}

TEST(ImotSheetFields, TheYearOfConstructionIsTheFirstOfJanuary) {
  struct Case {
    const char* text;
    // nullopt means the text is refused, while 0.0 is an accepted empty year, which DateToYear
    // shows as an empty text again.
    std::optional<double> date;
    const char* shown;  // the year shown again
  };
  // The accepted years run from 1 to 9999, with 0 and 10000 as the refused neighbours. A leading
  // space is tolerated and is gone when the year is shown again.
  const Case cases[] = {{"1985", formkit::EncodeDate(1985, 1, 1), "1985"},
                        {"", 0.0, ""},
                        {" 2004", formkit::EncodeDate(2004, 1, 1), "2004"},
                        {"1", formkit::EncodeDate(1, 1, 1), "1"},
                        {"9999", formkit::EncodeDate(9999, 1, 1), "9999"},
                        {"0", std::nullopt, nullptr},
                        {"10000", std::nullopt, nullptr},
                        {"-5", std::nullopt, nullptr},
                        {"85г", std::nullopt, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(YearToDate(c.text), c.date) << c.text;
    // A refused text has no date to convert, and its shown is null, which must not reach the
    // comparison.
    if (c.date) {
      EXPECT_EQ(DateToYear(*c.date), c.shown) << c.text;
    }
  }
}

// The save over a real database: the order cases and the buildings' addresses.
class ImotSaveTest : public semwin_test::CadastreWindowTest {
protected:
  void SetUp() override {
    CadastreWindowTest::SetUp();
    NewMap();
  }
  db::Database& Database() { return *Cadaster().Database; }
  // Inserts by plain SQL, past the code under test; regdoc 0 stands for a property without an
  // order. MAX(ID) is the new row as long as IDs grow and nothing else inserts in between.
  std::int32_t Row(int m, int i, int n, int a, int regdoc = 0) {
    semantic::execSql(
        Database(), "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, REGDOC) VALUES (:e, :m, :i, :n, :a, :r)",
        {{"e", kEkatte}, {"m", m}, {"i", i}, {"n", n}, {"a", a}, {"r", regdoc}});
    return static_cast<std::int32_t>(Ints("SELECT MAX(ID) FROM IMOTI").at(0));
  }
  std::int32_t Order(const std::string& number) {
    TSDCadZapovedData order;
    order.eknm = kEkatte;
    order.zapnum = number;
    order.zapdate = 45000;
    return Cadaster().Zapovedi().AddZapoved(order);
  }
  std::vector<std::int64_t> Ints(const std::string& sql) { return semantic::selectInts(Database(), sql); }
  std::string OrderNumber(std::int32_t id) {
    TSDCadZapovedData order;
    Cadaster().Zapovedi().GetZapoved(id, order);
    return order.zapnum;
  }
  // Fills only the land record, which is enough because the tests here save with kLand.
  ImotRecords Loaded(std::int32_t id) {
    ImotRecords r;
    Cadaster().Imoti().GetImotPozemlen(id, r.land);
    return r;
  }
  // Inside the fixture this name hides the alias Typed of the namespace. The date 45100 differs
  // from the 45000 that Order stores.
  TSDCadZapovedData Typed(const std::string& number) {
    TSDCadZapovedData order;
    order.eknm = kEkatte;
    order.zapnum = number;
    order.zapdate = 45100;
    return order;
  }
};

TEST_F(ImotSaveTest, TheOrderOfALandPropertyIsSavedWithItInOneTransaction) {
  struct Case {
    const char* what;
    bool hasOrder;  // the property has an order already
    bool shared;    // another property has the same order
    const char* typed;
    // Empty means that the question must not be asked at all, which is not the same as an answer
    // of no.
    std::optional<bool> answer;  // the shared-order question and the user's answer
    bool refuseRow;              // the property's own write fails
    int newOrders;               // order rows added
    const char* ownOrder;        // the number of the property's order afterwards, null for none
    const char* otherOrder;      // the number of the other property's order
  };
  // With a shared order, yes edits the one row, so both properties read "З-2" and no row is added;
  // no adds a row for this property and the other keeps "З-1". When the property's write is
  // refused, the order added before it must vanish too: 0 new rows and the old REGDOC.
  const Case cases[] = {
      {"no order and none typed", false, false, "", {}, false, 0, nullptr, nullptr},
      {"no order and a number typed", false, false, "З-9", {}, false, 1, "З-9", nullptr},
      {"an order of its own", true, false, "З-2", {}, false, 0, "З-2", nullptr},
      {"a shared order changed everywhere", true, true, "З-2", true, false, 0, "З-2", "З-2"},
      {"a shared order changed for this property", true, true, "З-2", false, false, 1, "З-2", "З-1"},
      {"a new order and a refused property write", false, false, "З-9", {}, true, 0, nullptr, nullptr},
      {"a shared order and a refused property write", true, true, "З-2", false, true, 0, "З-1", "З-1"},
  };
  // All cases share one database, so n gives each case its own district number and keeps its
  // properties apart from the earlier ones.
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    const std::int32_t order = c.hasOrder ? Order("З-1") : 0;
    const std::int32_t id = Row(n, 1, 0, 0, order);
    const std::int32_t other = c.shared ? Row(n, 2, 0, 0, order) : 0;
    if (c.refuseRow)
      semantic::execSql(Database(), "CREATE TRIGGER refuse_row BEFORE UPDATE ON IMOTI WHEN OLD.ID = " +
                                        std::to_string(id) + " BEGIN SELECT RAISE(ABORT, 'отказан запис'); END");
    // Counted after Order has added the starting row, so the difference below holds only what the
    // save added.
    const long long ordersBefore = Ints("SELECT COUNT(*) FROM Zapovedi").at(0);
    std::vector<std::string> asked;
    bool askedInTransaction = false;
    // Records each question instead of showing it. An unexpected question gets a no, and the count
    // of questions then reports it.
    const semantic::AskYesNo ask = [&](const std::string& caption, const std::string& question) {
      asked.push_back(caption + "|" + question);
      askedInTransaction = Database().inTransaction();
      return c.answer.value_or(false);
    };
    ImotRecords records = Loaded(id);
    // A marker that shows later, straight from the table, whether the property's own write went
    // through.
    records.land.comment = "записан";
    bool failed = false;
    try {
      SaveImotRecord(Cadaster(), id, ImotNumber::kLand, records, Typed(c.typed), false, ask);
    } catch (const ESemanticData& e) {
      failed = true;
      // Looks for the trigger's text, so a save that failed for some other reason does not pass as
      // the expected refusal.
      EXPECT_NE(std::string(e.what()).find("отказан запис"), std::string::npos) << c.what;
    }
    EXPECT_EQ(failed, c.refuseRow) << c.what;
    EXPECT_EQ(asked.size(), c.answer ? 1u : 0u) << c.what;
    if (c.answer) {
      EXPECT_EQ(asked[0], std::string(CSDZapovedi::kSharedCaption) + "|" + CSDZapovedi::kSharedQuestion) << c.what;
      // The answer has to be known before the transaction begins; otherwise the database would
      // stay held for as long as the user thinks.
      EXPECT_FALSE(askedInTransaction) << c.what << ": asked while the database is held";
    }
    EXPECT_EQ(Ints("SELECT COUNT(*) FROM Zapovedi").at(0) - ordersBefore, c.newOrders) << c.what;
    const std::int32_t stored =
        static_cast<std::int32_t>(Ints("SELECT REGDOC FROM IMOTI WHERE ID = " + std::to_string(id)).at(0));
    // This holds after a refused write as well: the record must not keep the ID of an order that
    // was rolled back. For the refused new order both sides are 0.
    EXPECT_EQ(records.land.regdoc, stored) << c.what << ": the record names the order stored";
    if (c.ownOrder)
      EXPECT_EQ(OrderNumber(stored), c.ownOrder) << c.what;
    else
      EXPECT_EQ(stored, 0) << c.what;
    if (c.otherOrder) {
      const auto otherOrder = Ints("SELECT REGDOC FROM IMOTI WHERE ID = " + std::to_string(other)).at(0);
      EXPECT_EQ(OrderNumber(static_cast<std::int32_t>(otherOrder)), c.otherOrder) << c.what;
    }
    EXPECT_EQ(Ints("SELECT COUNT(*) FROM IMOTI WHERE COMMENT = 'записан' AND ID = " + std::to_string(id)).at(0),
              c.refuseRow ? 0 : 1)
        << c.what;
    // The next refused case creates a trigger of the same name, which would fail if this one were
    // still there.
    if (c.refuseRow) semantic::execSql(Database(), "DROP TRIGGER refuse_row");
  }
}

TEST_F(ImotSaveTest, BuildingsWithoutLocalityOrStreetTakeTheLandsAndOneFailureStopsNoOther) {
  const std::int32_t land = Row(12, 345, 0, 0);
  const std::int32_t bare = Row(12, 345, 1, 0);
  const std::int32_t ownStreet = Row(12, 345, 2, 0);
  const std::int32_t refused = Row(12, 345, 3, 0);
  // Has building part 1 like the bare building but belongs to property 346, so the land's address
  // must not reach it.
  const std::int32_t elsewhere = Row(12, 346, 1, 0);
  // With both values its own, this building must keep 3 and 9 instead of taking 5 and 7.
  semantic::execSql(Database(), "UPDATE IMOTI SET ULIC = 9, MESTNOST = 3 WHERE ID = :id", {{"id", ownStreet}});
  semantic::execSql(Database(), "CREATE TRIGGER refuse_building BEFORE UPDATE ON IMOTI WHEN OLD.ID = " +
                                    std::to_string(refused) + " BEGIN SELECT RAISE(ABORT, 'сградата отказана'); END");
  ImotRecords records = Loaded(land);
  records.land.mestnost = 5;
  records.land.ulic = 7;
  // The callback can be empty because the land has no order and no number is typed, so there is
  // nothing to ask. The building's refusal comes back in the result, not as an exception, and the
  // land stays saved.
  const ImotSaveResult result = SaveImotRecord(Cadaster(), land, ImotNumber::kLand, records, Typed(""), false, {});
  ASSERT_EQ(result.buildingFailures.size(), 1u);
  EXPECT_NE(result.buildingFailures[0].find("сградата отказана"), std::string::npos);
  struct Expected {
    std::int32_t id;
    std::int64_t mestnost, ulic;
  };
  // COALESCE turns columns that were never set into 0, so 0 and 0 means that the save left the
  // row's address alone.
  for (const Expected& e : {Expected{land, 5, 7}, Expected{bare, 5, 7}, Expected{ownStreet, 3, 9},
                            Expected{refused, 0, 0}, Expected{elsewhere, 0, 0}})
    EXPECT_EQ(Ints("SELECT COALESCE(MESTNOST, 0), COALESCE(ULIC, 0) FROM IMOTI WHERE ID = " + std::to_string(e.id)),
              (std::vector<std::int64_t>{e.mestnost, e.ulic}))
        << e.id;
}

}  // namespace imot_sheet_fields_test
