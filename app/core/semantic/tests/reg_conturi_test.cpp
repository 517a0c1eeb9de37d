// The regulation contours table: rows bound to their polygons, the area a new contour takes, the
// refusal of a number or a polygon that has a contour, the searches, and the end of a redaction
// taking the contours of deleted polygons with their assignments and places.
#include <gtest/gtest.h>

#include <set>

#include "regulation_fixture.h"

namespace reg_conturi_test {

// Checks the regulation contours through conturi(), with the fixture's map in the place of the
// polygon layer: it supplies polygon areas and records which labels were refreshed. Additions and
// delete requests collect in two logs, and regulation.EndTransaction settles them against the
// polygons that polygonsLeft names as surviving. Linked assignments and places are inserted by
// plain SQL, so a test can see whether they go or stay with their contour. Tests of refused or
// failed changes compare the database before and after, to show that nothing was half written.
class RegConturiTest : public RegulationTest {
protected:
  // Gives the compared fields nonzero values, so a column that is not stored shows up in the round
  // trip. The first number part is 2 and the last is 1; the caller picks the block and plot.
  TSDRegConturiData full(int regkv, int regpar) {
    TSDRegConturiData d = conturNumber(2, regkv, regpar, 1);
    d.regdate = 45000;
    d.regzap = 17;
    d.enddate = 46000.5;  // a date keeps no time
    d.otr = 3;
    d.nzastr = 4;
    d.hzastr = 5;
    d.codmer = 6;
    d.grarea = 812.25;
    d.comment = "УПИ по заповед";
    d.gr_id = 999;  // not the polygon: AddContur takes its own
    return d;
  }
  std::string numberOf(std::int32_t id) {
    TSDRegConturiData d;
    conturi().GetContur(id, d);
    return std::to_string(d.regnum) + "." + std::to_string(d.regkv) + "." + std::to_string(d.regpar) + "." +
           std::to_string(d.regnn) + " @" + std::to_string(d.gr_id);
  }
  // An assignment and a place to be added of the contour, as their tables keep them.
  void assignTo(std::int32_t conturId, int cadId) {
    // Each call adds one row to each of the two tables, so a contour assigned once appears twice
    // in linkedContours().
    semantic::execSql(database(), "INSERT INTO RegOtrejdania (reg_id, cad_id, area) VALUES (:r, :c, 10)",
                      {{"r", conturId}, {"c", cadId}});
    semantic::execSql(database(), "INSERT INTO RegPriMesta (reg_id, cad_id, pri_num) VALUES (:r, :c, 1)",
                      {{"r", conturId}, {"c", cadId}});
  }
  // A multiset keeps repeated ids, so losing just one of a contour's two rows changes the result.
  std::multiset<std::int64_t> linkedContours() {
    std::multiset<std::int64_t> out;
    for (auto id : ints("SELECT reg_id FROM RegOtrejdania")) out.insert(id);
    for (auto id : ints("SELECT reg_id FROM RegPriMesta")) out.insert(id);
    return out;
  }
};

TEST_F(RegConturiTest, ContourRoundTripsAndItsLabelIsRefreshedInARedaction) {
  map.polygons = {{5, 100}};
  const std::int32_t id = conturi().AddContur(full(12, 3), 5);
  // The label refreshed is that of polygon 5, the AddContur argument, not of the 999 carried in
  // the data.
  EXPECT_EQ(map.relabelled, (std::vector<int>{5}));
  ASSERT_EQ(conturi().InsertLog().size(), 1u);
  EXPECT_EQ(conturi().InsertLog()[0].ID, id);
  EXPECT_EQ(conturi().InsertLog()[0].GrId, 5);

  TSDRegConturiData back;
  conturi().GetContur(id, back);
  const TSDRegConturiData sent = full(12, 3);
  EXPECT_EQ(back.eknm, sent.eknm);
  EXPECT_EQ(back.regnum, 2);
  EXPECT_EQ(back.regkv, 12);
  EXPECT_EQ(back.regpar, 3);
  EXPECT_EQ(back.regnn, 1);
  EXPECT_EQ(back.regdate, 45000);
  EXPECT_EQ(back.regzap, 17);
  EXPECT_EQ(back.enddate, 46000);
  EXPECT_EQ(back.otr, 3);
  EXPECT_EQ(back.nzastr, 4);
  EXPECT_EQ(back.hzastr, 5);
  EXPECT_EQ(back.codmer, 6);
  EXPECT_EQ(back.grarea, 812.25);
  EXPECT_EQ(back.comment, "УПИ по заповед");
  EXPECT_EQ(back.gr_id, 5);

  std::int32_t found = 0;
  TSDRegConturiData byPolygon;
  ASSERT_TRUE(conturi().GetConturByGrId(5, found, byPolygon));
  EXPECT_EQ(found, id);
  EXPECT_EQ(byPolygon.regkv, 12);
  EXPECT_FALSE(conturi().FindConturByGrId(6, found));
  // A failed search resets the output to 0; it still held the id from the search before.
  EXPECT_EQ(found, 0);

  // A rewrite moves every field, the polygon too; outside a redaction the label stays as it is.
  map.inRedaction = false;
  TSDRegConturiData changed = full(14, 0);
  // Unlike AddContur, EditContur takes the polygon from gr_id in the data, so the contour moves
  // from polygon 5 to 8.
  changed.gr_id = 8;
  changed.grarea = 0;
  conturi().EditContur(id, changed, true);
  EXPECT_EQ(map.relabelled.size(), 1u);
  EXPECT_EQ(numberOf(id), "2.14.0.1 @8");
  conturi().UpdateConturArea(id, 77.5);
  conturi().GetContur(id, back);
  EXPECT_EQ(back.grarea, 77.5);
  EXPECT_EQ(back.regkv, 14);
}

// The polygon's area over a row an import left with empty columns writes the area alone.
TEST_F(RegConturiTest, AnAreaUpdateLeavesTheNullColumnsNull) {
  map.polygons = {{5, 100}};
  const std::int32_t id = conturi().AddContur(full(12, 0), 5);
  // The contour was added with these columns filled, so they are cleared by SQL to get the row an
  // import would leave.
  semantic::execSql(database(),
                    "UPDATE RegConturi SET regdate = NULL, enddate = NULL, otr = NULL, codmer = NULL, comment = NULL "
                    "WHERE ID = :id",
                    {{"id", id}});
  conturi().UpdateConturArea(id, 77.5);
  // The count is 1 only if the empty columns are still NULL, the area is new and nzastr keeps its
  // 4, so neither kind of column was rewritten.
  EXPECT_EQ(ints("SELECT COUNT(*) FROM RegConturi WHERE regdate IS NULL AND enddate IS NULL AND otr IS NULL AND "
                 "codmer IS NULL AND comment IS NULL AND grarea = 77.5 AND nzastr = 4"),
            std::vector<std::int64_t>{1});
}

TEST_F(RegConturiTest, AGivenAreaIsKeptAndOnlyAMissingOneIsTakenFromThePolygon) {
  const struct {
    const char* what;
    double given;
    bool polygonKnown;
    bool importing;
    // An empty optional stands for a NULL column, which differs from a stored area of 0.
    std::optional<double> stored;
  } cases[] = {
      {"given", 40, true, false, 40},
      {"given in an import", 40, true, true, 40},
      {"taken from the polygon", 0, true, false, 250.5},
      {"no polygon to take it from", 0, false, false, std::nullopt},
      {"none in an import", 0, true, true, std::nullopt},
  };
  // Serves as both block number and polygon id. The rows of earlier cases stay in the table, so
  // each case needs a new value to avoid both unique keys.
  int polygon = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++polygon;
    map.polygons.clear();
    // The area 250.5 is on offer in four of the cases but is stored only in the third, where the
    // given area is 0 and no import is running.
    if (c.polygonKnown) map.polygons[polygon] = 250.5;
    regulation.ImportMode = c.importing;
    TSDRegConturiData d = conturNumber(0, polygon, 0);
    d.grarea = c.given;
    const std::int32_t id = conturi().AddContur(d, polygon);
    db::Query q(regulation.Database, "SELECT grarea FROM RegConturi WHERE ID = :id");
    q.param("id") = id;
    q.open();
    // Stops the test before a NULL could be read as a number below.
    ASSERT_EQ(q.field(0).isNull(), !c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(q.field(0).asFloat(), *c.stored);
    }
  }
}

TEST_F(RegConturiTest, ImportedContoursAreLoggedAndNotRelabelled) {
  map.polygons = {{1, 10}, {2, 20}};
  regulation.ImportMode = true;
  conturi().AddContur(conturNumber(0, 1, 0), 1);
  conturi().AddContur(conturNumber(0, 2, 0), 2);
  // Import mode suppresses the label refresh but not the log, and the log is what lets the end of
  // the redaction find these rows.
  EXPECT_TRUE(map.relabelled.empty());
  ASSERT_EQ(conturi().InsertLog().size(), 2u);
  // A cancelled import leaves nothing: its polygons are gone at the end of the redaction.
  regulation.ImportMode = false;
  regulation.EndTransaction(polygonsLeft({}));
  EXPECT_TRUE(ints("SELECT ID FROM RegConturi").empty());
  EXPECT_TRUE(conturi().InsertLog().empty());
}

TEST_F(RegConturiTest, EveryUniqueKeyRefusesASecondContourOnAddAndOnEdit) {
  map.polygons = {{1, 10}, {2, 20}, {3, 30}};
  const std::int32_t first = conturi().AddContur(conturNumber(1, 12, 3, 4), 1);
  const std::int32_t second = conturi().AddContur(conturNumber(1, 12, 4, 4), 2);
  const struct {
    const char* what;
    TSDRegConturiData number;
    int polygon;      // of the addition
    int editPolygon;  // of the rewrite of the second contour
  } cases[] = {
      {"the number of another contour (IX_RegContur)", conturNumber(1, 12, 3, 4), 3, 2},
      {"the polygon of another contour (IX_GrRegContur)", conturNumber(1, 12, 5, 4), 1, 1},
  };
  const std::string before = dump();
  const auto logged = conturi().InsertLog().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      conturi().AddContur(c.number, c.polygon);
      ADD_FAILURE() << "added";
    } catch (const ESDRegconturiKeyViolation& e) {
      // The same message is expected for both keys, so it speaks of the number even when the
      // polygon is what repeats.
      EXPECT_STREQ(e.what(), "Вече съществува регулационнен контур с този кадастрален номер.");
    }
    // A refused addition must not stay in the log, or the end of the redaction would handle a
    // contour that was never stored.
    EXPECT_EQ(conturi().InsertLog().size(), logged);
    TSDRegConturiData edit = c.number;
    edit.gr_id = c.editPolygon;
    EXPECT_THROW(conturi().EditContur(second, edit, true), ESDRegconturiKeyViolation);
    EXPECT_EQ(dump(), before);
  }
  // The table is usable after the refusals.
  conturi().EditContur(
      second,
      [&] {
        TSDRegConturiData d = conturNumber(1, 12, 6, 4);
        // The contour's own polygon has to be set again, because the edit writes gr_id along with
        // the number.
        d.gr_id = 2;
        return d;
      }(),
      false);
  EXPECT_EQ(numberOf(second), "1.12.6.4 @2");
  EXPECT_EQ(numberOf(first), "1.12.3.4 @1");
}

// The table is empty, so ID 41 cannot exist. Edit and area update put their own context in front
// of the message that get gives alone, and the edit also names the number it was asked to write.
TEST_F(RegConturiTest, MissingContoursAreNamedInTheErrors) {
  TSDRegConturiData d;
  const struct {
    const char* what;
    std::function<void()> step;
    const char* message;
  } cases[] = {
      {"get", [&] { conturi().GetContur(41, d); }, "Не е намерен регулационнен контур с ID = 41"},
      {"edit", [&] { conturi().EditContur(41, conturNumber(1, 2, 3, 4), false); },
       "Грешка при редактиране на имот номер 1.2.3.4: Не е намерен регулационнен контур с ID = 41"},
      {"area", [&] { conturi().UpdateConturArea(41, 5); },
       "Грешка при актуализиране на площ в текстовата база данни: Не е намерен регулационнен контур с ID = 41"},
      {"delete request", [&] { conturi().RequestDeleteContur(41); },
       "Изтриване на несъществуващ регулационен контур с ID = 41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.step();
      ADD_FAILURE() << "no failure";
    } catch (const ESemanticData& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The refused delete request must leave no entry behind for the end of the redaction to act on.
  EXPECT_TRUE(conturi().DeleteLog().empty());
}

TEST_F(RegConturiTest, SearchByNumberMatchesTheGivenPartsInNumberOrder) {
  // Polygon 5 has the same four parts as polygon 1 and differs only in the last argument, so its
  // absence from each result shows that this value is matched too.
  for (const auto& [n, polygon] : std::vector<std::pair<TSDRegConturiData, int>>{{conturNumber(1, 12, 3), 1},
                                                                                 {conturNumber(1, 12, 1), 2},
                                                                                 {conturNumber(1, 7, 3), 3},
                                                                                 {conturNumber(2, 12, 3), 4},
                                                                                 {conturNumber(1, 12, 3, 0, 100), 5},
                                                                                 {conturNumber(1, 12, 3, 2), 6}})
    conturi().AddContur(n, polygon);
  const struct {
    const char* what;
    TSDRegConturiData number;
    std::vector<std::int64_t> polygons;
  } cases[] = {
      {"settlement and first part alone: every block", conturNumber(1, 0, 0), {3, 2, 1, 6}},
      {"a block", conturNumber(1, 12, 0), {2, 1, 6}},
      {"a block and plot", conturNumber(1, 12, 3), {1, 6}},
      {"the whole number", conturNumber(1, 12, 3, 2), {6}},
      {"another first part", conturNumber(2, 0, 0), {4}},
      {"none", conturNumber(3, 0, 0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = conturi().QueryConturiByNumber(c.number);
    // A search that finds nothing still returns a row set; first() is then false and the loop is
    // skipped.
    ASSERT_NE(rows, nullptr);
    std::vector<std::int64_t> polygons;
    for (bool row = rows->first(); row; row = rows->next()) polygons.push_back(rows->fieldByName("gr_id").asInt());
    EXPECT_EQ(polygons, c.polygons);
  }
}

TEST_F(RegConturiTest, DeletingAContourTakesItsAssignmentsAndPlacesInOneStep) {
  const std::int32_t kept = conturi().AddContur(conturNumber(0, 1, 0), 1);
  const std::int32_t gone = conturi().AddContur(conturNumber(0, 2, 0), 2);
  assignTo(kept, 70);
  assignTo(gone, 71);
  assignTo(gone, 72);
  // A place that cannot be deleted: nothing of the contour goes.
  rawSql("CREATE TRIGGER stuck BEFORE DELETE ON RegPriMesta BEGIN SELECT RAISE(ABORT, 'диск'); END");
  const std::string before = dump();
  EXPECT_ANY_THROW(conturi().DeleteContur(gone));
  // The dump must match in full: assignments deleted before the blocked step have to come back
  // with the rest.
  EXPECT_EQ(dump(), before);
  rawSql("DROP TRIGGER stuck");
  conturi().DeleteContur(gone);
  EXPECT_EQ(ints("SELECT ID FROM RegConturi"), std::vector<std::int64_t>{kept});
  // The four linked rows of the deleted contour are gone, and the two of the other one remain.
  EXPECT_EQ(linkedContours(), (std::multiset<std::int64_t>{kept, kept}));
}

TEST_F(RegConturiTest, EndOfRedactionTakesTheContoursOfDeletedPolygonsOnly) {
  const std::int32_t survivor = conturi().AddContur(conturNumber(0, 1, 0), 1);
  const std::int32_t deleted = conturi().AddContur(conturNumber(0, 2, 0), 2);
  const std::int32_t old = conturi().AddContur(conturNumber(0, 3, 0), 3);
  // With all three polygons present this pass keeps the contours and closes their additions, so
  // the next pass has only the delete requests to settle.
  regulation.EndTransaction(polygonsLeft({1, 2, 3}));
  assignTo(deleted, 71);
  assignTo(old, 73);
  assignTo(survivor, 70);
  // In the next redaction: polygon 2 is deleted, the contour of polygon 3 is asked to go with its
  // polygon, whose deletion is then undone.
  conturi().RequestDeleteContur(deleted);
  conturi().RequestDeleteContur(old);
  ASSERT_EQ(conturi().DeleteLog().size(), 2u);
  // Polygon 3 is among the survivors, so the request for its contour is dropped and the contour
  // keeps its linked rows.
  regulation.EndTransaction(polygonsLeft({1, 3}));
  EXPECT_EQ(ints("SELECT ID FROM RegConturi ORDER BY ID"), (std::vector<std::int64_t>{survivor, old}));
  EXPECT_EQ(linkedContours(), (std::multiset<std::int64_t>{survivor, survivor, old, old}));
  EXPECT_TRUE(conturi().DeleteLog().empty());
}

TEST_F(RegConturiTest, AFailingDeleteStopsTheEndOfRedactionAndKeepsTheLog) {
  const std::int32_t first = conturi().AddContur(conturNumber(0, 1, 0), 1);
  const std::int32_t second = conturi().AddContur(conturNumber(0, 2, 0), 2);
  // Only the first contour gets a place, and the trigger fires per deleted row, so it alone blocks
  // the pass.
  assignTo(first, 71);
  rawSql("CREATE TRIGGER stuck BEFORE DELETE ON RegPriMesta BEGIN SELECT RAISE(ABORT, 'диск'); END");
  try {
    regulation.EndTransaction(polygonsLeft({}));
    FAIL() << "the pass went on";
  } catch (const ESemanticData& e) {
    // The prefix names the contour and its polygon; the database's own text after it is not
    // compared.
    const std::string prefix =
        semantic::format("Грешка при изтриване на семантичните данни за регулационен контур %d с полигон 1: ", first);
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
  }
  // Nothing went, and the log still names both contours for the next pass.
  EXPECT_EQ(ints("SELECT ID FROM RegConturi ORDER BY ID"), (std::vector<std::int64_t>{first, second}));
  // Both entries must survive the failure, since the repeated pass below finds the contours to
  // delete through them.
  EXPECT_EQ(conturi().InsertLog().size(), 2u);
  rawSql("DROP TRIGGER stuck");
  regulation.EndTransaction(polygonsLeft({}));
  EXPECT_TRUE(ints("SELECT ID FROM RegConturi").empty());
  EXPECT_TRUE(linkedContours().empty());
  EXPECT_TRUE(conturi().InsertLog().empty());
}

}  // namespace reg_conturi_test
