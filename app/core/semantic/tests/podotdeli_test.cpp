// The sub-compartments table: records and their areas, the refusal of a repeated number on add and
// edit, lookups and searches, and the end of a redaction with a delete that fails.
#include <gtest/gtest.h>

#include "app/core/semantic/common/semantic_sql.h"
#include "leso_fixture.h"

namespace podotdeli_test {

// The tests drive the table inside leso through its own methods and turn to direct SQL where a
// NULL column must be planted or inspected. What an add stores and relabels depends on
// map.polygons, map.inRedaction and leso.ImportMode, so a test sets these before it adds rows.
class PodotdeliTest : public LesoTest {
protected:
  // A reference, not a copy: what leso does in EndTransaction or UpdateArea acts on the same table
  // the tests query here.
  CSDPodotdeli& podotdeli = leso.Podotdeli();
};

TEST_F(PodotdeliTest, EveryFieldRoundTripsAndEmptyValuesStayEmpty) {
  // VIDPOD and ENDDATE stay unset in this record, so the IsEmpty checks tell an empty value from a
  // stored zero.
  TSDPodotdelData d = number("12", 5, "а");
  d.VT.Set(3);
  d.VIDGORA.Set(19);
  d.DVID.Set(5);
  d.WASR.Set(85);
  d.ZAPAS.Set(312.5);
  d.DOCAREA.Set(4.75);
  d.grarea = 47500;
  d.REGDATE.Set(45000);
  const std::int32_t id = podotdeli.AddPodotdel(d, 31);
  TSDPodotdelData back;
  std::int32_t grId = 0;
  podotdeli.GetPodotdel(id, back, &grId);
  EXPECT_EQ(back, d);
  EXPECT_EQ(grId, 31);
  EXPECT_TRUE(back.VIDPOD.IsEmpty());
  EXPECT_TRUE(back.ENDDATE.IsEmpty());

  // A rewrite replaces every column, the emptied ones too, and keeps the polygon.
  TSDPodotdelData changed = number("12", 6, "в");
  // VT, WASR and the other values of the first record are absent here, so equality after the edit
  // shows that they were cleared and not merged.
  changed.PREDNA.Set(2);
  changed.grarea = 0;
  podotdeli.EditPodotdel(id, changed, false);
  podotdeli.GetPodotdel(id, back, &grId);
  EXPECT_EQ(back, changed);
  EXPECT_EQ(grId, 31);
  EXPECT_EQ(FormatPodotdelNumber(back), "12 6 в");
}

TEST_F(PodotdeliTest, AnEditThatKeepsNullsLeavesTheColumnsAnImportLeftNullAsTheyWere) {
  const std::int32_t id = podotdeli.AddPodotdel(number("12", 5, "а"), 31);
  // Loading the row afterwards puts something into the plain number grarea although the column is
  // NULL; the edit must not store that loaded value as if it had been entered.
  semantic::execSql(*leso.Database, "UPDATE PODOTDELI SET grarea = NULL, WASR = NULL WHERE ID = :id", {{"id", id}});
  TSDPodotdelData d;
  podotdeli.GetPodotdel(id, d);
  d.VT.Set(4);
  // The last argument asks for nulls to be kept. Untouched fields leave their NULL columns alone,
  // while VT, changed after loading, is stored as 4.
  podotdeli.EditPodotdel(id, d, false, true);
  EXPECT_TRUE(column(id, "grarea").isNull());
  EXPECT_TRUE(column(id, "WASR").isNull());
  EXPECT_EQ(column(id, "VT").asInt(), 4);
  // A value given over a null is written.
  d.grarea = 120.5;
  podotdeli.EditPodotdel(id, d, false, true);
  EXPECT_EQ(column(id, "grarea").asDouble(), 120.5);
}

// The polygon's area over a row an import left with empty columns writes the area alone.
TEST_F(PodotdeliTest, AnAreaUpdateLeavesTheNullColumnsNull) {
  const std::int32_t id = podotdeli.AddPodotdel(number("12", 5, "а"), 31);
  semantic::execSql(*leso.Database, "UPDATE PODOTDELI SET DL = NULL, OTDEL = NULL WHERE ID = :id", {{"id", id}});
  // An update that read and rewrote the whole record could put a blank or a zero into DL and
  // OTDEL, which the checks below would catch.
  podotdeli.UpdatePodotdelArea(id, 640.5);
  EXPECT_TRUE(column(id, "DL").isNull());
  EXPECT_TRUE(column(id, "OTDEL").isNull());
  EXPECT_EQ(column(id, "PODOTDEL").asString(), "а");
  EXPECT_EQ(column(id, "grarea").asDouble(), 640.5);
}

TEST_F(PodotdeliTest, TheAreaOfANewRowIsTheCallersOrElseThePolygonsOutsideAnImport) {
  // Polygon 3 is absent, so its case has no area to fall back on. The others measure 600, unlike
  // the given 123.5 and 77.25, so the stored number reveals its source.
  map.polygons = {{1, 600.0}, {2, 600.0}, {4, 600.0}, {5, 600.0}};
  const struct {
    int grId;
    // Zero counts as not given: case 1 stores the polygon's 600 instead, and case 3, which has no
    // polygon, stores NULL and not 0.
    double given;
    bool importing;
    std::optional<double> stored;  // none: a blank column
    // Whether the add refreshes the polygon's label. An import does not, even when it brings an
    // area, and neither does an add whose polygon is missing.
    bool relabelled;
  } cases[] = {
      {1, 0, false, 600.0, true},          // the polygon's area
      {2, 123.5, false, 123.5, true},      // the caller's
      {3, 0, false, std::nullopt, false},  // no such polygon in the layer
      {4, 0, true, std::nullopt, false},   // an import measures nothing
      {5, 77.25, true, 77.25, false},      // an import's given area
  };
  // Rises with each case because the rows stay in the table and a repeated number would be
  // refused: 1 1 а, 1 2 а, up to 1 5 а.
  int otdel = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grId);
    map.relabelled.clear();
    leso.ImportMode = c.importing;
    TSDPodotdelData d = number("1", ++otdel, "а");
    d.grarea = c.given;
    const std::size_t logged = podotdeli.InsertLog().size();
    const std::int32_t id = podotdeli.AddPodotdel(d, c.grId);
    const db::Value stored = column(id, "grarea");
    // A fatal check, so the test stops before a number is read from a column that is NULL against
    // expectation.
    ASSERT_EQ(!stored.isNull(), c.stored.has_value());
    if (c.stored) {
      EXPECT_DOUBLE_EQ(stored.asDouble(), *c.stored);
    }
    // Every added row is logged, imports too.
    ASSERT_EQ(podotdeli.InsertLog().size(), logged + 1);
    EXPECT_EQ(podotdeli.InsertLog().back().ID, id);
    EXPECT_EQ(podotdeli.InsertLog().back().GrId, c.grId);
    EXPECT_EQ(map.relabelled, c.relabelled ? std::vector<int>{c.grId} : std::vector<int>{});
  }
}

TEST_F(PodotdeliTest, ARepeatedNumberIsRefusedOnAddAndOnEditAndChangesNothing) {
  // Numbers with blank parts too: a compartment's row has no sub-compartment designation.
  const struct {
    const char* dl;
    const char* podotdel;
  } cases[] = {{"12", "а"}, {"12", ""}, {"", "а"}, {"", ""}};
  int polygon = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dl) + "." + c.podotdel);
    const std::int32_t first = podotdeli.AddPodotdel(number(c.dl, 5, c.podotdel), ++polygon);
    // Differs from the first row only in OTDEL and polygon, so setting OTDEL to 5 later is enough
    // to make the two numbers collide.
    const std::int32_t second = podotdeli.AddPodotdel(number(c.dl, 6, c.podotdel), ++polygon);
    const std::size_t logged = podotdeli.InsertLog().size();
    const std::string before = dumpRows(leso.Database);
    // The repeated number comes with a polygon not used before, so the refusal can only be about
    // the number.
    EXPECT_EQ(thrownText([&] { podotdeli.AddPodotdel(number(c.dl, 5, c.podotdel), ++polygon); }),
              "Вече съществува такъв подотдел.");
    EXPECT_EQ(podotdeli.InsertLog().size(), logged);
    TSDPodotdelData moved = number(c.dl, 5, c.podotdel);
    // VT differs from the stored row as well, so a refused edit that had already written another
    // column would show in the dump.
    moved.VT.Set(1);
    EXPECT_THROW(podotdeli.EditPodotdel(second, moved, true), ESDPodotdelKeyViolation);
    EXPECT_EQ(dumpRows(leso.Database), before);
    // The table goes on: the refused rewrite left no pending edit behind, and a row keeps its own
    // number when rewritten.
    TSDPodotdelData back;
    moved.OTDEL = 6;
    // OTDEL 6 is the number this row already holds, so the search for duplicates must leave the
    // edited row itself out.
    podotdeli.EditPodotdel(second, moved, false);
    podotdeli.GetPodotdel(second, back);
    EXPECT_EQ(back, moved);
    podotdeli.DeletePodotdel(first);
    podotdeli.DeletePodotdel(second);
  }
}

TEST_F(PodotdeliTest, OutsideARedactionRowsAreWrittenAndTheirLabelsLeftAlone) {
  map.polygons = {{8, 50.0}};
  // Polygon 8 exists, so a label that is not refreshed here is explained by the closed redaction
  // and not by a missing polygon.
  map.inRedaction = false;
  const std::int32_t id = podotdeli.AddPodotdel(number("3", 1, "а"), 8);
  podotdeli.EditPodotdel(id, number("3", 1, "б"), true);
  EXPECT_TRUE(map.relabelled.empty());
  // Add and edit skip the label quietly, but a direct request throws. Polygon 8 is known and gets
  // the message about automatic refresh; 9 is not in the layer and gets the general one.
  EXPECT_EQ(thrownText([&] { podotdeli.RefreshPodotdelLabel(8); }),
            "Етикетът за този контур не може да бъде обновен автоматично.");
  EXPECT_EQ(thrownText([&] { podotdeli.RefreshPodotdelLabel(9); }), "Грешка при опресняване на етикети.");
  TSDPodotdelData back;
  podotdeli.GetPodotdel(id, back);
  EXPECT_EQ(back.PODOTDEL, "б");
}

TEST_F(PodotdeliTest, MissingRowsAndPolygonsWithoutARow) {
  const std::int32_t id = podotdeli.AddPodotdel(number("3", 1, "а"), 8);
  const std::int32_t missing = id + 10;
  TSDPodotdelData d;
  const std::string notFound = "Не е намерен подотдел с ID = " + std::to_string(missing);
  EXPECT_EQ(thrownText([&] { podotdeli.GetPodotdel(missing, d); }), notFound);
  EXPECT_EQ(thrownText([&] { podotdeli.EditPodotdel(missing, d, false); }), notFound);
  // The area update puts its own prefix before the same not-found text, so the message names both
  // the failed step and the row.
  EXPECT_EQ(thrownText([&] { podotdeli.UpdatePodotdelArea(missing, 5); }),
            "Грешка при актуализиране на площ в текстовата база данни: " + notFound);
  // A marker value: finding -5 again after the failed lookup shows that the output argument was
  // left alone.
  std::int32_t found = -5;
  EXPECT_FALSE(podotdeli.FindPodotdelByGrId(9, found, &d));
  EXPECT_EQ(found, -5);
  ASSERT_TRUE(podotdeli.FindPodotdelByGrId(8, found, &d));
  EXPECT_EQ(found, id);
  EXPECT_EQ(d, number("3", 1, "а"));

  // The area hook rewrites the area of the polygon's row only.
  leso.UpdateArea(8, 912.5);
  // No row belongs to polygon 9. The hook has to pass over that without an exception, and the area
  // of row 8 must not become 1.
  leso.UpdateArea(9, 1);
  EXPECT_DOUBLE_EQ(column(id, "grarea").asDouble(), 912.5);

  podotdeli.DeletePodotdel(id);
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(podotdeli.FindPodotdelByGrId(8, found));
}

TEST_F(PodotdeliTest, ASearchListsTheRowsOfTheGivenPartsInTheOrderOfTheNumber) {
  int polygon = 0;
  // Added out of order, 12 7 а before 12 5 а, so the sorted lists below cannot come from the order
  // of insertion.
  for (const auto& [dl, otdel, podotdel] : std::vector<std::tuple<const char*, int, const char*>>{
           {"12", 7, "а"}, {"12", 5, "б"}, {"13", 5, "а"}, {"12", 5, "а"}, {"", 5, "а"}, {"", 6, "а"}})
    podotdeli.AddPodotdel(number(dl, otdel, podotdel), ++polygon);
  auto listed = [&](const TSDPodotdelData& criteria) {
    std::vector<std::string> out;
    const auto q = podotdeli.QueryPodotdeli(criteria);
    // A fatal ASSERT does a plain return, which does not compile in a lambda that returns a
    // vector; hence EXPECT followed by an explicit return.
    EXPECT_NE(q, nullptr);
    if (!q) return out;
    for (q->first(); !q->eof(); q->next()) {
      TSDPodotdelData d;
      semantic::readRow(*q, semantic::podotdelColumns(), d);
      out.push_back(FormatPodotdelNumber(d));
    }
    return out;
  };
  // An OTDEL of 0 and an empty PODOTDEL leave that part open. DL 12 alone fits three rows, adding
  // 5 leaves two, and adding б leaves one.
  EXPECT_EQ(listed(number("12", 0, "")), (std::vector<std::string>{"12 5 а", "12 5 б", "12 7 а"}));
  EXPECT_EQ(listed(number("12", 5, "")), (std::vector<std::string>{"12 5 а", "12 5 б"}));
  EXPECT_EQ(listed(number("12", 5, "б")), (std::vector<std::string>{"12 5 б"}));
  EXPECT_EQ(listed(number("12", 0, "а")), (std::vector<std::string>{"12 5 а", "12 7 а"}));
  // An empty DL is not left open like the other parts: it selects the rows whose DL is blank, so
  // the four rows of 12 and 13 stay out.
  EXPECT_EQ(listed(number("", 0, "")), (std::vector<std::string>{" 5 а", " 6 а"}));  // a blank DL
  EXPECT_TRUE(listed(number("14", 0, "")).empty());
}

TEST_F(PodotdeliTest, TheEndOfARedactionDeletesTheRowsOfGonePolygonsAndAFailedDeleteKeepsTheLog) {
  const std::int32_t kept = podotdeli.AddPodotdel(number("1", 1, "а"), 1);
  const std::int32_t gone = podotdeli.AddPodotdel(number("1", 1, "б"), 2);
  auto polygonsLeft = [](std::set<int> left) {
    // The set is captured by value because the returned predicate outlives the parameter. A kind
    // other than the polygon kind is answered with false.
    return [left](int kind, int info) { return kind == CSDPodotdeli::kPolygonKind && left.count(info) > 0; };
  };

  // RAISE(ABORT) makes SQLite refuse the delete of whichever row is tried, so the row of polygon 2
  // cannot go until the trigger is dropped.
  runOwnConnection(leso.Folder,
                   "CREATE TRIGGER fail BEFORE DELETE ON PODOTDELI BEGIN SELECT RAISE(ABORT, 'disk'); END");
  EXPECT_EQ(thrownText([&] { leso.EndTransaction(polygonsLeft({1})); }),
            "Грешка при изтриване на подотдел с ID = " + std::to_string(gone));
  // The log is emptied only by an end that completes: both adds are still listed after the
  // failure, and the repeated call below clears them.
  EXPECT_EQ(podotdeli.InsertLog().size(), 2u);
  EXPECT_EQ(rows(), 2);

  // The next end of a redaction finishes the work.
  runOwnConnection(leso.Folder, "DROP TRIGGER fail");
  leso.EndTransaction(polygonsLeft({1}));
  EXPECT_TRUE(podotdeli.InsertLog().empty());
  EXPECT_EQ(semantic::selectInts(*leso.Database, "SELECT ID FROM PODOTDELI"), (std::vector<std::int64_t>{kept}));
}

}  // namespace podotdeli_test
