// The restriction and easement sheets' fields and the point dialog's fields without the windows:
// documents from their controls, the group rules, the subordinate number, the numbers the sheets
// take.
#include <gtest/gtest.h>

#include "app/gui/semantic/cadastre/encumbrance_fields.h"

namespace encumbrance_fields_test {

using namespace encumbrance;

// Supplies the stored document for the first test; the file then works through the rules behind
// the sheets by calling them with plain values and comparing the results. A group edit starts from
// a stored record and may change only what was chosen, whereas a group creation starts from
// nothing and must leave empty what was not chosen. The remaining tests cover text typed by the
// user: property numbers and decimals. The fields here are filled so that a value overwritten or
// cleared by mistake shows up when whole documents are compared.
TSDDocData StoredDoc() {
  TSDDocData d;
  d.eknm = 68134;
  d.doccod = 7;
  d.doctype = 1;
  d.docnum = "12";
  d.docdate = 40000;
  d.doctom = "I";
  d.docdelo = "5";
  d.docreg = "R";
  d.docbook = "B";
  d.regdate = 39000;
  d.izdatel = 3;
  d.comment = "бележка";
  return d;
}

TEST(EncumbranceFields, TheGroupEditChangesOnlyWhatWasChosenOrTyped) {
  // These values stay the same in all the cases, so each one also checks the fields it does not
  // list. When only the type is set, the issuer 9, the book "K" and the date 45000 must not reach
  // the document.
  TSDDocData values;
  values.doctype = 5;
  values.izdatel = 9;
  values.docbook = "K";
  values.docdate = 45000;
  // docnum appears in no set, so the stored "12" has to survive. Emptiness alone does not count as
  // an instruction to clear.
  values.docnum = "";  // an edit left empty, not set
  struct Case {
    const char* name;
    std::vector<DocField> set;
    TSDDocData expected;
  } cases[] = {
      {"nothing set", {}, StoredDoc()},
      {"the type",
       {DocField::kDocType},
       [] {
         auto d = StoredDoc();
         d.doctype = 5;
         return d;
       }()},
      {"the issuer and the book",
       {DocField::kIzdatel, DocField::kDocBook},
       [] {
         auto d = StoredDoc();
         d.izdatel = 9;
         d.docbook = "K";
         return d;
       }()},
      {"the date",
       {DocField::kDocDate},
       [] {
         auto d = StoredDoc();
         d.docdate = 45000;
         return d;
       }()},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, since ApplyGroupDoc changes the document it is given.
    TSDDocData doc = StoredDoc();
    ApplyGroupDoc(values, c.set, doc);
    EXPECT_EQ(doc, c.expected) << c.name;
  }
}

TEST(EncumbranceFields, TheGroupRulesOfARestriction) {
  // The starting point of every case. The end date 42000 differs from the 43000 offered by the
  // group values, so the result tells which of the two was kept.
  TSDOgrData stored;
  stored.imot_id = 4;
  stored.ogrtype.Set(2);
  stored.regdate.Set(40000);
  stored.status.Set(0);
  stored.enddate.Set(42000);

  struct Case {
    const char* name;
    OgrGroupValues values;
    // Tells whether the restriction was already cancelled by a document. With cancellation on and
    // no date given, true keeps the stored 42000, while false replaces it with kZeroDate.
    bool hadEndDoc;
    int status, ogrtype;
    double regdate;
    std::optional<double> enddate;
  } cases[] = {
      {"only the state", {.status = 1}, true, 1, 2, 40000, 42000},
      {"no state chosen keeps it", {.status = kNoStatus, .ogrtype = 3}, true, 0, 3, 40000, 42000},
      {"a registration date", {.regdate = 41000}, true, 0, 2, 41000, 42000},
      {"cancellation on, no date: an existing end date stays", {.withEnd = true}, true, 0, 2, 40000, 42000},
      {"cancellation on with a date", {.withEnd = true, .enddate = 43000}, true, 0, 2, 40000, 43000},
      {"a new cancellation takes the date as it stands", {.withEnd = true}, false, 0, 2, 40000, kZeroDate},
      {"cancellation off leaves the date", {.enddate = 43000}, true, 0, 2, 40000, 42000},
  };
  for (const Case& c : cases) {
    // Applied to a copy, so the cases do not build on each other.
    TSDOgrData ogr = stored;
    ApplyGroupOgr(c.values, c.hadEndDoc, ogr);
    EXPECT_EQ(ogr.status.Value(), c.status) << c.name;
    EXPECT_EQ(ogr.ogrtype.Value(), c.ogrtype) << c.name;
    EXPECT_EQ(ogr.regdate.Value(), c.regdate) << c.name;
    // The dereference requires every case to give an end date, even those where the stored one
    // stays.
    EXPECT_EQ(ogr.enddate.Value(), *c.enddate) << c.name;
    // The group values carry no property, so the restriction must stay with the one it belongs to.
    EXPECT_EQ(ogr.imot_id, 4) << c.name;
  }
}

TEST(EncumbranceFields, GroupCreationWritesNoStateWhenNoneWasChosen) {
  // Type 0 is stored as a real value, while the missing state becomes an empty field. With withEnd
  // off, neither an end date nor an end document is set.
  const TSDOgrData none = NewGroupOgr({.status = kNoStatus, .ogrtype = 0, .regdate = 40000}, 12);
  EXPECT_TRUE(none.status.IsEmpty()) << "no item is no state, never -1";
  EXPECT_EQ(none.ogrtype.Value(), 0);
  EXPECT_EQ(none.regdate.Value(), 40000);
  EXPECT_EQ(none.imot_id, 12);
  EXPECT_TRUE(none.enddate.IsEmpty());
  EXPECT_EQ(none.enddoc, 0);

  // The counterpart with a state and a cancellation: the end date is taken over only because
  // withEnd is on.
  const TSDOgrData ended = NewGroupOgr({.status = 2, .ogrtype = 4, .withEnd = true, .enddate = 41000}, 3);
  EXPECT_EQ(ended.status.Value(), 2);
  EXPECT_EQ(ended.enddate.Value(), 41000);
}

TEST(EncumbranceFields, TheSubordinateNumberMustNameAPropertyABuildingOrAnObject) {
  struct Case {
    const char* district;
    const char* property;
    const char* building;
    const char* object;
    bool names;
    // The zeros are what is expected for the parts that were not given, and they are not looked at
    // when the text names nothing.
    int identm = 0, identi = 0, identn = 0, identa = 0;
  } cases[] = {
      {"12", "345", "", "", true, 12, 345, 0, 0},
      {"12", "345", "2", "", true, 12, 345, 2, 0},
      {"12", "345", "2", "14", true, 12, 345, 2, 14},
      {"12", "", "", "", false},
      {"", "", "", "", false},
      {"12", "x", "", "", false},
      {"12", "345", "2a", "", true, 12, 345, 0, 0},
  };
  for (const Case& c : cases) {
    const auto number = SubordinateNumber(68134, c.district, c.property, c.building, c.object);
    // Stops the test on a mismatch, because the lines below read the number and may do so only
    // when there is one.
    ASSERT_EQ(number.has_value(), c.names) << c.district << "." << c.property;
    if (!number) continue;
    EXPECT_EQ(number->eknm, 68134);
    EXPECT_EQ(number->identm, c.identm);
    EXPECT_EQ(number->identi, c.identi);
    EXPECT_EQ(number->identn, c.identn);
    EXPECT_EQ(number->identa, c.identa);
  }
}

TEST(EncumbranceFields, WidthAndAreaTakeThePointOnly) {
  struct Case {
    const char* text;
    bool good;
    std::optional<double> value;
  } cases[] = {
      {"", true, std::nullopt}, {"3.5", true, 3.5}, {"12", true, 12},    {"-0.25", true, -0.25},
      {"3,5", false, {}},       {"abc", false, {}}, {"3.5 ", false, {}}, {"1e3", false, {}},
  };
  for (const Case& c : cases) {
    OptionalDouble value;
    // The 99 stands for an earlier value, so the empty text passes only if parsing actually clears
    // it.
    value.Set(99);
    ASSERT_EQ(ParseDecimal(c.text, value), c.good) << c.text;
    // After a refusal the content of value is not checked, so a caller should not rely on it.
    if (!c.good) continue;
    EXPECT_EQ(value.IsEmpty(), !c.value.has_value()) << c.text;
    if (c.value) {
      EXPECT_EQ(value.Value(), *c.value) << c.text;
    }
  }
  EXPECT_EQ(DecimalText({}), "");
  EXPECT_EQ(DecimalText(OptionalDouble(2.5)), "2.5");
  // The sum is 0.30000000000000004 as a double, so the text has to be rounded to hide the binary
  // error. The next line sets the opposite bound: ten significant digits must survive without an
  // exponent.
  EXPECT_EQ(DecimalText(OptionalDouble(0.1 + 0.2)), "0.3");
  EXPECT_EQ(DecimalText(OptionalDouble(1234567.125)), "1234567.125");
}

}  // namespace encumbrance_fields_test
