// The property sheet's fields without the sheet: the texts taken per kind with the first field
// refused, the year of construction, and the save with the order of a land property and its
// buildings' addresses over a real cadastre database.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_imoti.h"
#include "app/semantic/cadastre/sd_zapovedi.h"
#include "app/semantic/common/cadastre_map_link.h"
#include "app/semantic/common/semantic_sql.h"
#include "app/semantic/windows/cadastre/imot_sheet_fields.h"
#include "app/semantic/windows/tests/cadastre_window_fixture.h"
#include "formkit/date_utils.h"

namespace imot_sheet_fields_test {

constexpr std::int32_t kEkatte = 68134;
// Differs from the order date 45500 in Valid(), so a test can tell a default of today from a date
// taken from the sheet.
constexpr double kToday = 46000;

// Texts a user leaves as they are for every kind.
ImotSheetTexts Valid() {
  // Each text passes for the kinds that read it, so a refusal in a table row comes from what that
  // row changes. Some are deliberately not numbers, such as the address number "5А".
  ImotSheetTexts t;
  t.raion = "12";
  t.imot = "345";
  t.sgrada = "2";
  t.ap = "7";
  t.addrnum = "5А";
  t.addrblok = "14";
  t.addrvhod = "Б";
  t.addret = "3";
  t.addrap = "9";
  t.docarea = "120.5";
  t.god = "1985";
  t.et = "4";
  t.et1 = "1";
  t.brpom = "12";
  t.bret = "2";
  t.kat = "3";
  t.kvartal = "17";
  t.parcel = "4";
  t.vavodStart = 45000;
  t.zapnom = "З-1";
  t.zapdate = 45500;
  return t;
}

// Table test: each row starts from Valid(), changes what its lambda says and names the one field
// that TakeImotFields must report, or kNone. Since a disabled field is not read for a kind, the
// same bad text can be refused for one kind and ignored for another.
TEST(ImotSheetFields, EachKindTakesItsFieldsAndStopsAtTheFirstRefused) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::function<void(ImotSheetTexts&)> type;
    ImotField refused;
  };
  // Many rows work in pairs: "x" as the building part passes for land, while "2б" is refused for a
  // building. Quarter and parcel differ on purpose: "17а" is accepted as a quarter, but "IV" is
  // refused as a parcel.
  const Case cases[] = {
      {"a land property as it is", ImotNumber::kLand, [](ImotSheetTexts&) {}, ImotField::kNone},
      {"a district that is no number", ImotNumber::kLand, [](ImotSheetTexts& t) { t.raion = "1a"; }, ImotField::kRaion},
      {"an empty property part", ImotNumber::kLand, [](ImotSheetTexts& t) { t.imot = ""; }, ImotField::kImot},
      {"the land's disabled building part is not read", ImotNumber::kLand, [](ImotSheetTexts& t) { t.sgrada = "x"; },
       ImotField::kNone},
      {"the land's disabled floor is not read", ImotNumber::kLand, [](ImotSheetTexts& t) { t.addret = "x"; },
       ImotField::kNone},
      {"an empty area", ImotNumber::kLand, [](ImotSheetTexts& t) { t.docarea = ""; }, ImotField::kDocarea},
      {"an area with a comma", ImotNumber::kLand, [](ImotSheetTexts& t) { t.docarea = "1,5"; }, ImotField::kDocarea},
      {"an area that is no number at all", ImotNumber::kLand, [](ImotSheetTexts& t) { t.docarea = "inf"; },
       ImotField::kDocarea},
      {"the number before the area", ImotNumber::kLand,
       [](ImotSheetTexts& t) {
         // Both texts are bad here; getting kImot and not kDocarea shows that the property number
         // is checked before the area.
         t.docarea = "";
         t.imot = "?";
       },
       ImotField::kImot},
      {"an empty category", ImotNumber::kLand, [](ImotSheetTexts& t) { t.kat = ""; }, ImotField::kKat},
      {"a category of a disabled edit", ImotNumber::kLand,
       [](ImotSheetTexts& t) {
         // The same empty category as in the row above, which is refused there; the disabled edit
         // alone makes the difference.
         t.kat = "";
         t.katEnabled = false;
       },
       ImotField::kNone},
      {"a quarter that is no number", ImotNumber::kLand, [](ImotSheetTexts& t) { t.kvartal = "17а"; },
       ImotField::kNone},
      {"a parcel that is no number", ImotNumber::kLand, [](ImotSheetTexts& t) { t.parcel = "IV"; }, ImotField::kParcel},
      {"a building as it is", ImotNumber::kBuilding, [](ImotSheetTexts&) {}, ImotField::kNone},
      {"a building part that is no number", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.sgrada = "2б"; },
       ImotField::kSgrada},
      {"a building's disabled floor is not read", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.addret = ""; },
       ImotField::kNone},
      {"a year that is no number", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.god = "1985г"; }, ImotField::kGod},
      {"a year the calendar refuses", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.god = "0"; }, ImotField::kGod},
      {"empty floors above", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.et = ""; }, ImotField::kEt},
      {"empty floors below", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.et1 = ""; }, ImotField::kEt1},
      {"rooms that are no number", ImotNumber::kBuilding, [](ImotSheetTexts& t) { t.brpom = "много"; },
       ImotField::kBrPom},
      {"an object as it is", ImotNumber::kSelfContained, [](ImotSheetTexts&) {}, ImotField::kNone},
      {"an object's disabled district is not read", ImotNumber::kSelfContained,
       [](ImotSheetTexts& t) { t.raion = "x"; }, ImotField::kNone},
      {"an object part that is no number", ImotNumber::kSelfContained, [](ImotSheetTexts& t) { t.ap = ""; },
       ImotField::kAp},
      {"an object's empty floor", ImotNumber::kSelfContained, [](ImotSheetTexts& t) { t.addret = ""; },
       ImotField::kAddrEt},
      {"an object's empty number of floors", ImotNumber::kSelfContained, [](ImotSheetTexts& t) { t.bret = ""; },
       ImotField::kBrEt},
      {"a signed number is a number", ImotNumber::kSelfContained, [](ImotSheetTexts& t) { t.bret = "-1"; },
       ImotField::kNone},
  };
  for (const Case& c : cases) {
    // Fresh texts and records for each row, so that one row's change cannot reach the next.
    ImotSheetTexts texts = Valid();
    c.type(texts);
    ImotRecords records;
    records.object.identm = 40;  // as loaded
    TSDCadZapovedData order;
    EXPECT_EQ(TakeImotFields(texts, c.kind, records, order, kEkatte, kToday), c.refused) << c.what;
  }
}

// Two calls share the texts, the records and the order: first a land property that is accepted,
// then a building refused part way. The second call therefore also shows what happens to values
// left by the first.
TEST(ImotSheetFields, TheRecordsGetTheTextsAndKeepWhatCameBeforeARefusal) {
  ImotSheetTexts t = Valid();
  t.mestnost = 4;
  t.vids = 2;
  t.vidt = 1;
  t.zakon = 3;
  t.vavod = true;
  t.vavodEnd = 45600;
  t.izdatel = 8;
  // Chosen to pass although it is no number: the land must be accepted with an empty quarter, as
  // checked below.
  t.kvartal = "17а";
  ImotRecords r;
  // A value planted to show that taking the fields leaves the order's ID alone.
  r.land.regdoc = 77;
  TSDCadZapovedData order;
  ASSERT_EQ(TakeImotFields(t, ImotNumber::kLand, r, order, kEkatte, kToday), ImotField::kNone);
  EXPECT_EQ(r.land.identm, 12);
  EXPECT_EQ(r.land.identi, 345);
  // The text for this part is "2" in Valid(), so the 0 shows that it was not read.
  EXPECT_EQ(r.land.identn, 0) << "a land property has no building part";
  EXPECT_EQ(r.land.mestnost, 4);
  EXPECT_EQ(r.land.ulic, kNoDictionaryEntry) << "no street chosen";
  EXPECT_EQ(r.land.addrnum, "5А");
  // For land the address number "5А" is taken, while the block "14" and the floor "3" stay behind;
  // the building further down does take the block.
  EXPECT_EQ(r.land.addrblok, "") << "a disabled edit is not read";
  EXPECT_EQ(r.land.addret, 0);
  EXPECT_EQ(r.land.vids, 2);
  EXPECT_DOUBLE_EQ(r.land.docarea, 120.5);
  EXPECT_EQ(r.land.vidt, 1);
  EXPECT_EQ(r.land.ntp, 0) << "nothing chosen";
  EXPECT_EQ(r.land.zakon, 3);
  EXPECT_TRUE(r.land.vavod.Value());
  EXPECT_EQ(r.land.kat, 3);
  // The start date comes from Valid(), the end date from the line set above; the two differ, so
  // swapping them would be noticed.
  EXPECT_EQ(r.land.regdate.Value(), 45000);
  EXPECT_EQ(r.land.enddate.Value(), 45600);
  EXPECT_TRUE(r.land.kvartal.IsEmpty()) << "a quarter that is no number is not known";
  EXPECT_EQ(r.land.parcel.Value(), 4);
  EXPECT_EQ(r.land.regdoc, 77) << "the order's ID is the save's";
  // Expects the register's code from the argument kEkatte, and the number "З-1", the date 45500
  // and the issuer 8 from the texts.
  EXPECT_EQ(order, (TSDCadZapovedData{kEkatte, 0, "З-1", 45500, 8, {}}));

  // A building refused at its floors below keeps the year and the floors above already taken.
  t.et1 = "";
  // Resetting the choice and planting 6 in the record separates "nothing chosen" from "0 chosen":
  // the 6 must survive.
  t.vids.reset();
  r.building.vids = 6;
  // The building is read in sequence and stops at the empty floors below. Year and floors above
  // precede that field and are kept, while et1 still has its initial 0.
  ASSERT_EQ(TakeImotFields(t, ImotNumber::kBuilding, r, order, kEkatte, kToday), ImotField::kEt1);
  EXPECT_EQ(r.building.identn, 2);
  EXPECT_EQ(r.building.vids, 6) << "nothing chosen: the value stays";
  EXPECT_EQ(r.building.addrblok, "14");
  EXPECT_EQ(r.building.god, formkit::EncodeDate(1985, 1, 1));
  EXPECT_EQ(r.building.et, 4);
  EXPECT_EQ(r.building.et1, 0);
  // `order` still held the land's number and issuer from the first call, so this also shows that
  // it is reset, with the date set to kToday.
  EXPECT_EQ(order, (TSDCadZapovedData{0, 0, "", kToday, 0, {}})) << "only a land property has an order";
}

// Checks both directions: the text becomes a date and the date is shown again as a year. A date of
// 0.0 means an empty box, nullopt a refused text; the two must not be mixed up.
TEST(ImotSheetFields, TheYearOfConstructionIsTheFirstOfJanuary) {
  struct Case {
    const char* text;
    std::optional<double> date;
    const char* shown;  // the year shown again
  };
  // 1 and 9999 are accepted, and their neighbours 0 and 10000 are refused. The leading blank in "
  // 2004" is tolerated and gone when the year is shown again.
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
    // Refused texts have no date to convert back, and their `shown` is null.
    if (c.date) {
      EXPECT_EQ(DateToYear(*c.date), c.shown) << c.text;
    }
  }
}

// The save over a real database: the order cases and the buildings' addresses.
class ImotSaveTest : public semwin_test::CadastreWindowTest {
protected:
  // The map has to follow the base set-up: Cadaster() reaches the register through the manager's
  // current document, so the helpers below work only once there is one.
  void SetUp() override {
    CadastreWindowTest::SetUp();
    NewMap();
  }
  db::Database& Database() { return *Cadaster().Database; }
  // Writes the row by SQL, without the register's own rules, and finds its ID as the largest in
  // the table. m, i, n and a are the four parts of the property number; n and a are 0 for land,
  // and regdoc 0 means no order.
  std::int32_t Row(int m, int i, int n, int a, int regdoc = 0) {
    semantic::execSql(
        Database(), "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, REGDOC) VALUES (:e, :m, :i, :n, :a, :r)",
        {{"e", kEkatte}, {"m", m}, {"i", i}, {"n", n}, {"a", a}, {"r", regdoc}});
    return static_cast<std::int32_t>(Ints("SELECT MAX(ID) FROM IMOTI").at(0));
  }
  // Adds a stored order through the register and returns its ID. Typed() below builds the order as
  // it comes from the sheet, which is not stored until the save.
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
  // Fills only the land part of the records, which is enough because the tests here save with
  // kLand.
  ImotRecords Loaded(std::int32_t id) {
    ImotRecords r;
    Cadaster().Imoti().GetImotPozemlen(id, r.land);
    return r;
  }
  TSDCadZapovedData Typed(const std::string& number) {
    TSDCadZapovedData order;
    order.eknm = kEkatte;
    order.zapnum = number;
    order.zapdate = 45100;
    return order;
  }
};

// Each row sets up a property with or without an order, saves it with a typed order number and
// then compares the database with the row: orders added, the order each property names, and
// whether the property's own write took effect.
TEST_F(ImotSaveTest, TheOrderOfALandPropertyIsSavedWithItInOneTransaction) {
  struct Case {
    const char* what;
    bool hasOrder;  // the property has an order already
    bool shared;    // another property has the same order
    const char* typed;
    std::optional<bool> answer;  // the shared-order question and the user's answer
    bool refuseRow;              // the property's own write fails
    int newOrders;               // order rows added
    const char* ownOrder;        // the number of the property's order afterwards, null for none
    const char* otherOrder;      // the number of the other property's order
  };
  // In the shared rows both properties start with order "З-1". Answer yes rewrites that one order,
  // so both read "З-2" and no row is added. Answer no adds an order for this property and the
  // other keeps "З-1". With the write refused as well, the added order must vanish again, so the
  // count is 0.
  const Case cases[] = {
      {"no order and none typed", false, false, "", {}, false, 0, nullptr, nullptr},
      {"no order and a number typed", false, false, "З-9", {}, false, 1, "З-9", nullptr},
      {"an order of its own", true, false, "З-2", {}, false, 0, "З-2", nullptr},
      {"a shared order changed everywhere", true, true, "З-2", true, false, 0, "З-2", "З-2"},
      {"a shared order changed for this property", true, true, "З-2", false, false, 1, "З-2", "З-1"},
      {"a new order and a refused property write", false, false, "З-9", {}, true, 0, nullptr, nullptr},
      {"a shared order and a refused property write", true, true, "З-2", false, true, 0, "З-1", "З-1"},
  };
  // Goes into the first part of the property number, so the rows of one case do not coincide with
  // those of another in the shared database.
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    const std::int32_t order = c.hasOrder ? Order("З-1") : 0;
    const std::int32_t id = Row(n, 1, 0, 0, order);
    // The second property gets the same order ID, which is what makes the order shared.
    const std::int32_t other = c.shared ? Row(n, 2, 0, 0, order) : 0;
    // The trigger aborts updates of this one row and leaves the rest of the table alone, so the
    // order's write succeeds first and there is something to roll back.
    if (c.refuseRow)
      semantic::execSql(Database(), "CREATE TRIGGER refuse_row BEFORE UPDATE ON IMOTI WHEN OLD.ID = " +
                                        std::to_string(id) + " BEGIN SELECT RAISE(ABORT, 'отказан запис'); END");
    // Orders from earlier cases stay in the table, so the check further down compares the
    // difference and not the total.
    const long long ordersBefore = Ints("SELECT COUNT(*) FROM Zapovedi").at(0);
    std::vector<std::string> asked;
    bool askedInTransaction = false;
    // Stands in for the user: it notes the question and whether a transaction was open, then gives
    // the row's answer. A question in a row without an answer gets false and is caught by the
    // count of questions.
    const semantic::AskYesNo ask = [&](const std::string& caption, const std::string& question) {
      asked.push_back(caption + "|" + question);
      askedInTransaction = Database().inTransaction();
      return c.answer.value_or(false);
    };
    ImotRecords records = Loaded(id);
    // A mark in the property's own row, looked up at the end to see whether that write was kept or
    // rolled back.
    records.land.comment = "записан";
    bool failed = false;
    try {
      SaveImotRecord(Cadaster(), id, ImotNumber::kLand, records, Typed(c.typed), false, ask);
    } catch (const ESemanticData& e) {
      failed = true;
      // The trigger's own text must appear in the message, so that a failure for another reason
      // does not pass for the expected one.
      EXPECT_NE(std::string(e.what()).find("отказан запис"), std::string::npos) << c.what;
    }
    EXPECT_EQ(failed, c.refuseRow) << c.what;
    // Exactly one question where the row has an answer, none otherwise: an order that is not
    // shared must be changed without asking.
    EXPECT_EQ(asked.size(), c.answer ? 1u : 0u) << c.what;
    if (c.answer) {
      EXPECT_EQ(asked[0], std::string(CSDZapovedi::kSharedCaption) + "|" + CSDZapovedi::kSharedQuestion) << c.what;
      // The question has to come before the transaction starts; otherwise the database would stay
      // held for as long as the user thinks.
      EXPECT_FALSE(askedInTransaction) << c.what << ": asked while the database is held";
    }
    EXPECT_EQ(Ints("SELECT COUNT(*) FROM Zapovedi").at(0) - ordersBefore, c.newOrders) << c.what;
    const std::int32_t stored =
        static_cast<std::int32_t>(Ints("SELECT REGDOC FROM IMOTI WHERE ID = " + std::to_string(id)).at(0));
    // Matters most after a refusal: with a new order rolled back, the record must be back at 0 and
    // not keep the ID of a row that no longer exists.
    EXPECT_EQ(records.land.regdoc, stored) << c.what << ": the record names the order stored";
    if (c.ownOrder)
      EXPECT_EQ(OrderNumber(stored), c.ownOrder) << c.what;
    else
      EXPECT_EQ(stored, 0) << c.what;
    if (c.otherOrder) {
      // Follows the other property's own link instead of assuming the old ID, so it would also
      // notice a save that repointed that property.
      const auto otherOrder = Ints("SELECT REGDOC FROM IMOTI WHERE ID = " + std::to_string(other)).at(0);
      EXPECT_EQ(OrderNumber(static_cast<std::int32_t>(otherOrder)), c.otherOrder) << c.what;
    }
    EXPECT_EQ(Ints("SELECT COUNT(*) FROM IMOTI WHERE COMMENT = 'записан' AND ID = " + std::to_string(id)).at(0),
              c.refuseRow ? 0 : 1)
        << c.what;
    // The trigger's name is fixed and two refusing cases follow each other, so without the drop
    // the second CREATE TRIGGER would fail.
    if (c.refuseRow) semantic::execSql(Database(), "DROP TRIGGER refuse_row");
  }
}

// Saving a land property passes its locality and street on to its buildings. The rows cover a
// building with neither, one with its own, one whose write is refused, and one on another
// property.
TEST_F(ImotSaveTest, BuildingsWithoutLocalityOrStreetTakeTheLandsAndOneFailureStopsNoOther) {
  const std::int32_t land = Row(12, 345, 0, 0);
  const std::int32_t bare = Row(12, 345, 1, 0);
  const std::int32_t ownStreet = Row(12, 345, 2, 0);
  const std::int32_t refused = Row(12, 345, 3, 0);
  // Property 346 instead of 345: a building outside the saved land, which must stay untouched.
  const std::int32_t elsewhere = Row(12, 346, 1, 0);
  semantic::execSql(Database(), "UPDATE IMOTI SET ULIC = 9, MESTNOST = 3 WHERE ID = :id", {{"id", ownStreet}});
  // Only the third building refuses its update, so the land's own write and those of the other
  // buildings can go through.
  semantic::execSql(Database(), "CREATE TRIGGER refuse_building BEFORE UPDATE ON IMOTI WHEN OLD.ID = " +
                                    std::to_string(refused) + " BEGIN SELECT RAISE(ABORT, 'сградата отказана'); END");
  ImotRecords records = Loaded(land);
  records.land.mestnost = 5;
  records.land.ulic = 7;
  // No order and an empty number mean that nothing is asked, so an empty function can serve as the
  // question.
  const ImotSaveResult result = SaveImotRecord(Cadaster(), land, ImotNumber::kLand, records, Typed(""), false, {});
  // The refused building is reported in the result and not thrown: the save of the land itself
  // counts as done.
  ASSERT_EQ(result.buildingFailures.size(), 1u);
  EXPECT_NE(result.buildingFailures[0].find("сградата отказана"), std::string::npos);
  struct Expected {
    std::int32_t id;
    std::int64_t mestnost, ulic;
  };
  // The land and the bare building have 5 and 7, the one with its own values keeps 3 and 9. The
  // refused one and the one elsewhere still have no values; COALESCE reads those as 0, since Row()
  // does not fill the two columns.
  for (const Expected& e : {Expected{land, 5, 7}, Expected{bare, 5, 7}, Expected{ownStreet, 3, 9},
                            Expected{refused, 0, 0}, Expected{elsewhere, 0, 0}})
    EXPECT_EQ(Ints("SELECT COALESCE(MESTNOST, 0), COALESCE(ULIC, 0) FROM IMOTI WHERE ID = " + std::to_string(e.id)),
              (std::vector<std::int64_t>{e.mestnost, e.ulic}))
        << e.id;
}

}  // namespace imot_sheet_fields_test
