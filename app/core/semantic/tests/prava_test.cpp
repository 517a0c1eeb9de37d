// The rights table: the overlap and ideal-part test for new and changed rights, adding and changing
// with the accepted results, reading back, and deleting with the documents nothing else uses.
#include <gtest/gtest.h>

#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "imoti_fixture.h"

namespace prava_test {

// Dates are day numbers whose fraction is the time of day. The cases place their dates at offsets
// from this one, so kDay - 1 and kDay are the two sides of a boundary.
constexpr double kDay = 45000;  // the tested right begins on this day

// A short form of a right that record() expands. Left at its defaults it is an open-ended,
// non-project right of kind 1 on property 1, so two of them meet in time, kind and property and
// are tested against each other.
struct Right {
  std::optional<std::pair<int, double>> part;  // numerator, denominator; empty: no ideal part
  double regdate = kDay - 100;
  std::optional<double> enddate;
  bool proj = false;
  std::int32_t pravotype = 1;
  std::uint32_t imot = 1;
};

// The tests describe rights as Right values, expand them with record() and pass them to prava,
// which works on the cadaster of the base fixture. Direct SQL clears the table between cases and
// counts what was really stored.
class PravaTest : public ImotiTest {
protected:
  TSDPravoData record(const Right& r) {
    TSDPravoData d;
    d.imot_id = r.imot;
    // A new owner and a new document for every record keep rights apart under the key of owner,
    // property and document. A test that needs a shared document overwrites regdoc, and one that
    // needs a repeated key adds the same record twice.
    d.person_id = ++person_;
    d.regdoc = addDoc("акт");
    d.regdate = r.regdate;
    // The end and the part are set only when present, so that otherwise they stay empty and not
    // zero. A right without a part is judged differently from one with a part.
    if (r.enddate) d.enddate.Set(*r.enddate);
    if (r.part) {
      d.chpart.Set(r.part->first);
      d.znpart.Set(r.part->second);
    }
    d.proj = r.proj;
    d.pravotype = r.pravotype;
    return d;
  }
  // Accepting every result lets a test enter overlapping rights as its starting state. It does not
  // lift the refusal of a zero denominator, a bad end date or a repeated key.
  std::int32_t add(const Right& r) { return prava.AddPravo(record(r), CSDPrava::kAcceptAll); }

  CSDPrava prava{&cadaster};
  int person_ = 0;
};

// The explicit {} in second place makes regdate 0, not the member's default of kDay - 100; both
// lie before kDay. Members not listed keep their defaults, so proj is false and pravotype and imot
// are 1.
Right part(int ch, double zn) { return {std::make_pair(ch, zn), {}, {}}; }
// The right under test begins on kDay itself and is open-ended unless an end is given.
Right tested(std::optional<std::pair<int, double>> p, std::optional<double> end = std::nullopt) {
  return {p, kDay, end};
}

struct NewCase {
  const char* name;
  std::vector<Right> existing;
  Right tested;
  int expected;
};

TEST_F(PravaTest, TestOfANewRight) {
  const auto half = std::make_pair(1, 2.0);
  Right endedDayBefore = part(1, 2), endedThatDay = part(1, 2), startsAfter = part(1, 2), project = part(1, 2),
        otherKind = part(1, 2), otherImot = part(1, 2), noPart;
  // The end day still belongs to the right: an end on kDay overlaps a new right that begins on
  // kDay, an end on kDay - 1 does not.
  endedDayBefore.enddate = kDay - 1;
  endedThatDay.enddate = kDay;
  // Matters only together with a tested right that ends at kDay + 10; against an open-ended one
  // this start would fall inside its period.
  startsAfter.regdate = kDay + 50;
  project.proj = true;
  otherKind.pravotype = 2;
  otherImot.imot = 2;
  // An ordinary whole right beside a half is a conflict, so kNoOverlap for this one can come only
  // from its project flag.
  Right testedProject = tested(std::make_pair(1, 1.0));
  testedProject.proj = true;
  // The parts of overlapping rights are summed: 1/2 + 1/2 = 1 is co-ownership, while 1/2 + 1/2 +
  // 1/3 = 1.33 and 2/5 + 2/3 = 1.07 exceed. 7/20 + 2/3 = 1.017 is above 1 but within the
  // tolerance. A new right that is whole or has no part gives kConflict, not kPartsExceed, beside
  // an overlapping one.
  const NewCase cases[] = {
      {"half beside half", {part(1, 2)}, tested(half), CSDPrava::kCoOwnership},
      {"half beside half and third", {part(1, 2), part(1, 3)}, tested(half), CSDPrava::kPartsExceed},
      {"2/5 beside 2/3", {part(2, 3)}, tested(std::make_pair(2, 5.0)), CSDPrava::kPartsExceed},
      {"7/20 beside two thirds, within the tolerance",
       {part(1, 3), part(1, 3)},
       tested(std::make_pair(7, 20.0)),
       CSDPrava::kCoOwnership},
      {"whole beside half", {part(1, 2)}, tested(std::make_pair(1, 1.0)), CSDPrava::kConflict},
      {"no part beside half", {part(1, 2)}, tested(std::nullopt), CSDPrava::kConflict},
      {"no part alone", {}, tested(std::nullopt), CSDPrava::kNoOverlap},
      {"half beside one without part", {noPart}, tested(half), CSDPrava::kConflict},
      {"ended the day before", {endedDayBefore}, tested(half), CSDPrava::kNoOverlap},
      {"ended that very day", {endedThatDay}, tested(half), CSDPrava::kCoOwnership},
      {"begins after the tested one ends", {startsAfter}, tested(half, kDay + 10), CSDPrava::kNoOverlap},
      {"open-ended beside one with an end", {part(1, 2)}, tested(half, kDay + 10), CSDPrava::kCoOwnership},
      {"project right not counted", {project}, tested(std::make_pair(1, 1.0)), CSDPrava::kNoOverlap},
      {"project right not tested", {part(1, 2)}, testedProject, CSDPrava::kNoOverlap},
      {"denominator 0 of the new right", {part(1, 2)}, tested(std::make_pair(1, 0.0)), CSDPrava::kNoOverlap},
      {"other kind and other property", {otherKind, otherImot}, tested(std::make_pair(1, 1.0)), CSDPrava::kNoOverlap},
  };
  for (const NewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without rights. The documents that record() created stay behind, which does
    // not affect the test for overlap.
    semantic::execSql(database(), "DELETE FROM PRAVA");
    for (const Right& r : c.existing) add(r);
    EXPECT_EQ(prava.CheckNewPravo(record(c.tested)), c.expected);
  }
}

struct EditCase {
  const char* name;
  Right other;
  Right edited;
  int expected;
};

TEST_F(PravaTest, TestOfAChangedRightLeavesItsOwnRowOut) {
  Right endedThatDay = part(1, 2), openEnded = part(1, 2), small = part(1, 50);
  endedThatDay.enddate = kDay;
  // A change is judged differently from an add in two ways. A whole beside a half is summed, 1 +
  // 1/2 = 1.5, and exceeds instead of conflicting, while 1 + 1/50 = 1.02 is still co-ownership. A
  // right that ended on kDay does not overlap a changed one without an end, but does overlap one
  // that ends at kDay + 5.
  const EditCase cases[] = {
      {"whole beside half is summed", part(1, 2), tested(std::make_pair(1, 1.0)), CSDPrava::kPartsExceed},
      {"whole beside a fiftieth", small, tested(std::make_pair(1, 1.0)), CSDPrava::kCoOwnership},
      {"ended that day, changed without end", endedThatDay, tested(std::make_pair(1, 2.0)), CSDPrava::kNoOverlap},
      {"ended that day, changed with an end", endedThatDay, tested(std::make_pair(1, 2.0), kDay + 5),
       CSDPrava::kCoOwnership},
      {"open-ended, changed without end", openEnded, tested(std::make_pair(1, 2.0)), CSDPrava::kCoOwnership},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    semantic::execSql(database(), "DELETE FROM PRAVA");
    add(c.other);
    // Entered after the other right and with every result accepted, so the row to be changed
    // exists whatever its neighbour is.
    const std::int32_t own = add(tested(std::make_pair(1, 100.0)));
    EXPECT_EQ(prava.CheckEditedPravo(own, record(c.edited)), c.expected);
  }
  semantic::execSql(database(), "DELETE FROM PRAVA");
  // This shows most plainly that the row is left out: counted against itself, 1/1 + 1/1 = 2 could
  // not come back as kNoOverlap.
  const std::int32_t alone = add(part(1, 1));
  EXPECT_EQ(prava.CheckEditedPravo(alone, record(part(1, 1))), CSDPrava::kNoOverlap);
}

TEST_F(PravaTest, ZeroDenominatorIsAnErrorNotAResult) {
  // Goes in because no other right is there to be compared with. Its denominator of 0 matters once
  // a later right has to be summed with it.
  add(part(1, 0));
  EXPECT_THROW(prava.CheckNewPravo(record(tested(std::make_pair(1, 2.0)))), ESemanticData);
  // kAcceptAll covers the results of the test, not its errors, so the add throws as well and the
  // count stays at 1.
  EXPECT_THROW(prava.AddPravo(record(tested(std::make_pair(1, 2.0))), CSDPrava::kAcceptAll), ESemanticData);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 1);
  semantic::execSql(database(), "DELETE FROM PRAVA");
  add(part(1, 2));
  const std::int32_t own = add(tested(std::make_pair(1, 3.0)));
  // The zero now stands in the changed right and throws, whereas for a new right the same 1/0
  // beside 1/2 gives kNoOverlap.
  EXPECT_THROW(prava.CheckEditedPravo(own, record(tested(std::make_pair(1, 0.0)))), ESemanticData);
}

TEST_F(PravaTest, AddingAndChangingHonourTheAcceptedResults) {
  add(part(1, 2));
  const long long before = count("SELECT COUNT(*) FROM PRAVA");
  try {
    // 1/1 beside the stored 1/2 gives kConflict, which is not among the accepted results. FAIL()
    // is reached only if the call returns without throwing.
    prava.AddPravo(record(tested(std::make_pair(1, 1.0))), CSDPrava::Accept(CSDPrava::kCoOwnership));
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Новото право е в конфликт с вече съществуващи.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), before);
  const std::int32_t id =
      prava.AddPravo(record(tested(std::make_pair(1, 2.0))), CSDPrava::Accept(CSDPrava::kCoOwnership));
  try {
    // The row's own 1/2 is left out, so the sum is 1/2 + 2/3 = 1.17, which exceeds. Reading the
    // denominator 2.0 back afterwards shows that the refused change was not stored.
    prava.EditPravo(id, record(tested(std::make_pair(2, 3.0))), CSDPrava::Accept(CSDPrava::kCoOwnership));
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Редакцията е в конфликт с други права.");
  }
  TSDPravoData stored;
  prava.GetPravo(id, stored);
  EXPECT_EQ(stored.znpart.Value(), 2.0);
  try {
    prava.EditPravo(999, stored, CSDPrava::kAcceptAll);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Не е намерено право с ID = 999");
  }
}

TEST_F(PravaTest, EndDateBeforeTheStartIsRefusedAndTheSameDayAccepted) {
  // The end lies one day before the start on kDay. Accepting every result does not help, since the
  // dates are refused on their own account.
  TSDPravoData d = record(tested(std::make_pair(1, 1.0), kDay - 1));
  try {
    prava.AddPravo(d, CSDPrava::kAcceptAll);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Невалидна дата за край на правото!");
  }
  d.enddate.Set(kDay + 0.75);  // later on the same day
  EXPECT_GT(prava.AddPravo(d, CSDPrava::kAcceptAll), 0);
}

// A project owner's right is not tested, so nothing before its add has opened the table: the first
// right of a register may be one.
TEST_F(PravaTest, AProjectRightIsAddedAsTheFirstRightOfTheRegister) {
  Right project = part(1, 2);
  project.proj = true;
  EXPECT_GT(add(project), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE PROJ = 1"), 1);
}

TEST_F(PravaTest, RecordRoundTripsWithItsEmptyValues) {
  // With no part and no end given, the part, ENDDATE and ENDDOC are empty, which equality after
  // reading must preserve.
  TSDPravoData d = record(tested(std::nullopt));
  d.comment = "дял от наследство";
  d.vnum = "В-12";
  d.dop = true;
  d.pridobivane.Set(3);
  const std::int32_t id = prava.AddPravo(d, CSDPrava::kAcceptAll);
  TSDPravoData back;
  prava.GetPravo(id, back);
  EXPECT_EQ(back, d);
  EXPECT_TRUE(back.enddoc.IsEmpty());
  // Writing back a record just read must keep the empty fields as NULL; the SQL count sees the
  // columns themselves and would miss the row if zeros had been stored.
  prava.EditPravo(id, back, CSDPrava::kAcceptAll);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE ENDDOC IS NULL AND ENDDATE IS NULL AND CHPART IS NULL"), 1);
  try {
    // The same owner, property and document as the stored row, so the key refuses it even though
    // every overlap is accepted.
    prava.AddPravo(d, CSDPrava::kAcceptAll);
    FAIL();
  } catch (const ESDPravoKeyViolation& e) {
    EXPECT_STREQ(e.what(), "Вече съществува право на този собственик върху този имот с този документ.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 1);
}

TEST_F(PravaTest, EveryWriteFailureIsReported) {
  // The trigger fires for one particular comment only, so the same record goes in once its comment
  // is cleared, with the trigger still in place.
  addTrigger(
      "CREATE TRIGGER fail BEFORE INSERT ON PRAVA WHEN NEW.COMMENT = 'повреда'"
      " BEGIN SELECT RAISE(ABORT, 'disk'); END");
  TSDPravoData d = record(part(1, 1));
  d.comment = "повреда";
  EXPECT_THROW(prava.AddPravo(d, CSDPrava::kAcceptAll), ESemanticData);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 0);
  d.comment.clear();
  EXPECT_GT(prava.AddPravo(d, CSDPrava::kAcceptAll), 0);  // the table left its failed state
}

TEST_F(PravaTest, DeletingRightsTakesTheDocumentsNothingElseUses) {
  const std::int32_t shared = addDoc("общ акт");
  TSDPravoData a = record(part(1, 2)), b = record(part(1, 2));
  // Replaces the separate documents that record() made, so both rights hang on one row of DOCS.
  // The first delete must keep it for the second right, and the second delete must take it along.
  a.regdoc = b.regdoc = shared;
  const std::int32_t first = prava.AddPravo(a, CSDPrava::kAcceptAll);
  const std::int32_t second = prava.AddPravo(b, CSDPrava::kAcceptAll);
  prava.DeletePravo(first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE ID = :d", {{"d", shared}}), 1);
  prava.DeletePravo(second);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE ID = :d", {{"d", shared}}), 0);

  // Two rights of one property on one deed: the deed goes with them, another property's stays.
  a.regdoc = b.regdoc = addDoc("нотариален акт");
  TSDPravoData other = record(part(1, 1));
  other.imot_id = 2;
  prava.AddPravo(a, CSDPrava::kAcceptAll);
  prava.AddPravo(b, CSDPrava::kAcceptAll);
  prava.AddPravo(other, CSDPrava::kAcceptAll);
  prava.DeletePravaOfImot(1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE ID = :d", {{"d", a.regdoc}}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS WHERE ID = :d", {{"d", other.regdoc}}), 1);
}

TEST_F(PravaTest, FailedDeleteLeavesRightsAndDocumentsAsBefore) {
  const std::int32_t one = add(part(1, 2));
  add(part(1, 2));
  // The trigger blocks DOCS, not PRAVA: the right itself could be deleted, and it is the
  // document's delete that fails. Equal dumps therefore require the right's delete to be undone
  // too.
  addTrigger("CREATE TRIGGER fail BEFORE DELETE ON DOCS BEGIN SELECT RAISE(ABORT, 'disk'); END");
  const std::string before = dump();
  EXPECT_THROW(prava.DeletePravo(one), ESemanticData);
  EXPECT_THROW(prava.DeletePravaOfImot(1), ESemanticData);
  EXPECT_EQ(dump(), before);
}

TEST_F(PravaTest, ListsOfAPropertysRights) {
  const std::int32_t owner = insert("Persons", {{"Person", "8001010000"}, {"Name", "Иван Петров"}});
  TSDPravoData d = record(part(1, 2));
  d.person_id = owner;
  prava.AddPravo(d, CSDPrava::kAcceptAll);
  // Keeps the person number counted up by record(), for which no Persons row was inserted. The
  // list holds one right and not two, so a right without an owner row is left out.
  TSDPravoData orphan = record(part(1, 2));  // its owner row is missing
  prava.AddPravo(orphan, CSDPrava::kAcceptAll);
  auto q = prava.QueryPravaOfImot(1);
  ASSERT_EQ(q->recordCount(), 1);
  EXPECT_EQ(q->fieldByName("PersonName").asString(), "Иван Петров");
  EXPECT_EQ(q->fieldByName("DocNomer").asString(), "акт");
  EXPECT_EQ(prava.QueryPravaOfImotByType(1, 2)->recordCount(), 0);
  EXPECT_EQ(prava.QueryOwnersOfImot(1)->fieldByName("PERSONNAME").asString(), "Иван Петров");
}

}  // namespace prava_test

namespace prava_test {

// Adds a land property and a building to the rights fixture, so that rights entered on the land
// can be copied to the building.
class CopyFromParentTest : public PravaTest {
protected:
  void SetUp() override {
    // The base set-up has to run first, because the properties are added to the register it
    // prepares.
    PravaTest::SetUp();
    landId = imoti.AddImot(number(12, 345), 10);
    // Shares 12 and 345 with the land property and adds a third part, which makes the land its
    // parent.
    buildingId = imoti.AddImot(number(12, 345, 1), 11);
  }
  TSDPravoData parentRight(std::pair<int, double> p, std::int32_t pravotype = 1) {
    Right r = part(p.first, p.second);
    r.imot = static_cast<std::uint32_t>(landId);
    r.pravotype = pravotype;
    TSDPravoData d = record(r);
    // A real Persons row is needed because the list of rights leaves out those without an owner.
    // The old counter value is read for the Person text before person_id is overwritten with the
    // new row's ID.
    d.person_id = insert("Persons", {{"Person", std::to_string(d.person_id)}, {"Name", "Наследник"}});
    // Filled in so that an empty docarea on the copy shows that this value is not carried over.
    d.docarea.Set(120.5);
    d.enddoc.Set(addDoc("край"));
    return d;
  }

  std::int32_t landId = 0, buildingId = 0;
};

TEST_F(CopyFromParentTest, RightsAreCopiedWithCopiesOfTheirDocuments) {
  prava.AddPravo(parentRight({1, 2}), CSDPrava::kAcceptAll);
  prava.AddPravo(parentRight({1, 2}), CSDPrava::kAcceptAll);
  const long long documents = count("SELECT COUNT(*) FROM DOCS");
  imoti.CopyPravaFromParent(buildingId, prava, docs);
  auto copied = prava.QueryPravaOfImot(static_cast<std::uint32_t>(buildingId));
  ASSERT_EQ(copied->recordCount(), 2);
  // The two parent rights hold four documents, yet only two are added: each REGDOC is duplicated
  // for its copy. ENDDOC is shared, so the checks below find it on two rights, parent and copy,
  // but the new REGDOC on one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DOCS"), documents + 2);
  EXPECT_EQ(copied->fieldByName("DocNomer").asString(), "акт");
  TSDPravoData right;
  prava.GetPravo(static_cast<std::int32_t>(copied->fieldByName("id").asInt()), right);
  EXPECT_TRUE(right.docarea.IsEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE ENDDOC = :e", {{"e", right.enddoc.Value()}}), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA WHERE REGDOC = :d", {{"d", right.regdoc}}), 1);

  imoti.CopyPravaFromParent(landId, prava, docs);  // a land property's parent is its district: none
  EXPECT_EQ(count("SELECT COUNT(*) FROM PRAVA"), 4);
}

TEST_F(CopyFromParentTest, ConflictingCopyLeavesThePropertyWithoutCopiedRights) {
  prava.AddPravo(parentRight({1, 2}), CSDPrava::kAcceptAll);
  // On the still empty building the first right fits, and only the second clashes with it. Equal
  // dumps show that neither a copied right nor a copied document remains.
  prava.AddPravo(parentRight({1, 1}), CSDPrava::kAcceptAll);  // entered as a conflict on the parent
  const std::string before = dump();
  try {
    imoti.CopyPravaFromParent(buildingId, prava, docs);
    FAIL();
  } catch (const ESemanticData& e) {
    EXPECT_STREQ(e.what(), "Новото право е в конфликт с вече съществуващи.");
  }
  EXPECT_EQ(dump(), before);
}

}  // namespace prava_test
