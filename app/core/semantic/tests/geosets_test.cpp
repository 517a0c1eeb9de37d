// The geodetic points table: rows bound to their point primitives, labels refreshed in a
// redaction, the "none" markers read as empty values, and the end of a redaction.
#include <gtest/gtest.h>

#include "app/core/semantic/common/sd_geosets.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "imoti_fixture.h"

namespace geosets_test {

// Runs the geodetic points table against a real cadastre database and a fake map, so a test can
// check both the stored rows and what was asked of the map. Adds and delete requests gather in the
// insert and delete logs until EndTransaction, which gets a predicate telling which point
// primitives still exist and keeps or drops the logged rows by its answers. The tests steer this
// through shared state: map.points, map.inRedaction, which starts as true, and
// cadaster.ImportMode.
class GeosetsTest : public ImotiTest {
protected:
  // Leaves my, mh, msg and sgn unset on purpose, so a round trip can also show that a value never
  // set reads back as empty and not as 0.
  TSDGeosetData point(const char* nomer) {
    TSDGeosetData d;
    d.mapsheet = "К-9-25";
    d.nomer = nomer;
    d.descr = "репер на ъгъла на сградата";
    d.postr = 36526;  // 1 January 2000
    d.mx.Set(0.012);
    d.mst.Set(2);
    d.cen = true;
    d.ono = "стар № 7";
    return d;
  }
  // The set drops duplicates and order: two rows bound to the same point would look like one here,
  // so the tests check which points have rows, not how many rows there are.
  std::set<int> grIds() {
    std::set<int> out;
    for (auto id : semantic::selectInts(database(), "SELECT GR_ID FROM GEOSETS")) out.insert(static_cast<int>(id));
    return out;
  }
  // The set is captured by value, so the predicate stays valid after the call's argument is gone.
  // A question about another kind of primitive gets false even when its number is in the set.
  PrimitiveExists pointsLeft(std::set<int> left) {
    return [left](int kind, int info) { return kind == CSDGeosets::kPointKind && left.count(info) > 0; };
  }

  // Holds the addresses of the base class's members, which are constructed before it and destroyed
  // after it.
  CSDGeosets geosets{&cadaster, &map};
};

TEST_F(GeosetsTest, PointRoundTripsAndItsLabelIsRefreshedInARedaction) {
  // The map has to know point 5: this test expects the add to refresh its label, and PointExists
  // answers from this set.
  map.points = {5};
  const std::int32_t id = geosets.AddGeoset(point("1001"), 5);
  EXPECT_EQ(map.relabelledPoints, (std::vector<int>{5}));
  ASSERT_EQ(geosets.InsertLog().size(), 1u);
  EXPECT_EQ(geosets.InsertLog()[0].GrId, 5);
  TSDGeosetData back;
  ASSERT_TRUE(geosets.GetGeoset(id, back));
  EXPECT_EQ(back.nomer, "1001");
  EXPECT_EQ(back.descr, "репер на ъгъла на сградата");
  EXPECT_EQ(back.postr, 36526);
  EXPECT_EQ(back.mx.Value(), 0.012);
  EXPECT_TRUE(back.my.IsEmpty());
  EXPECT_EQ(back.mst.Value(), 2);
  EXPECT_TRUE(back.sgn.IsEmpty());
  EXPECT_TRUE(back.cen);
  EXPECT_EQ(back.ono, "стар № 7");
  std::int32_t found = 0;
  EXPECT_TRUE(geosets.FindGeosetByGrId(5, found));
  EXPECT_EQ(found, id);
  EXPECT_FALSE(geosets.FindGeosetByGrId(6, found));
  EXPECT_FALSE(geosets.GetGeoset(id + 1, back));

  // Outside a redaction the row is written and the label left alone, without a failure.
  map.inRedaction = false;
  TSDGeosetData changed = point("1002");
  // Zero replaces the stored 36526, so an edit writes an empty date too instead of keeping the old
  // one.
  changed.postr = 0;
  geosets.EditGeoset(id, changed);
  // The single entry is the one from the add; the edit outside the redaction brought no second.
  EXPECT_EQ(map.relabelledPoints.size(), 1u);
  ASSERT_TRUE(geosets.GetGeoset(id, back));
  EXPECT_EQ(back.nomer, "1002");
  EXPECT_EQ(back.postr, 0);
  EXPECT_EQ(grIds(), (std::set<int>{5}));
}

TEST_F(GeosetsTest, SecondRowForOnePointIsRefusedAndChangesNothing) {
  geosets.AddGeoset(point("1"), 5);
  const std::string before = dump();
  try {
    geosets.AddGeoset(point("2"), 5);
    // Reached only when the add did not throw; FAIL returns from the test at once, so the checks
    // below are then skipped.
    FAIL();
  } catch (const ESDGeosetKeyViolation& e) {
    EXPECT_STREQ(e.what(), "Вече съществува такава геодезична точка.");
  }
  EXPECT_EQ(dump(), before);
  // The refused row must not be logged either, since the log drives what EndTransaction does with
  // the point.
  EXPECT_EQ(geosets.InsertLog().size(), 1u);
}

TEST_F(GeosetsTest, NoneMarkersReadAsEmptyValues) {
  // Written straight into the table because the markers must stand in the columns themselves:
  // 100000000.0 for the doubles and 2147483647 for the integers. MY and MSG hold ordinary values,
  // to show that only the markers turn empty.
  insert("GEOSETS", {{"NOMER", "9"},
                     {"GR_ID", 9},
                     {"MX", 100000000.0},
                     {"MY", 0.5},
                     {"MH", 100000000.0},
                     {"MST", 2147483647},
                     {"MSG", 4},
                     {"SGN", 2147483647}});
  std::int32_t id = 0;
  ASSERT_TRUE(geosets.FindGeosetByGrId(9, id));
  TSDGeosetData d;
  ASSERT_TRUE(geosets.GetGeoset(id, d));
  EXPECT_TRUE(d.mx.IsEmpty());
  EXPECT_EQ(d.my.Value(), 0.5);
  EXPECT_TRUE(d.mh.IsEmpty());
  EXPECT_TRUE(d.mst.IsEmpty());
  EXPECT_EQ(d.msg.Value(), 4);
  EXPECT_TRUE(d.sgn.IsEmpty());
}

TEST_F(GeosetsTest, EndOfARedactionKeepsTheRowsOfTheSurvivingPoints) {
  map.inRedaction = false;
  geosets.AddGeoset(point("стара"), 3);  // before the redaction
  // Settles row 3 first, so that at the next end only 1 and 2 count as newly added.
  geosets.EndTransaction(pointsLeft({3}));
  map.inRedaction = true;
  geosets.AddGeoset(point("нова, отказана"), 1);
  geosets.AddGeoset(point("нова, запазена"), 2);
  // A request only logs the point: row 3 is still there after the next end, because the predicate
  // says its primitive survived. Point 4 has no row, so its request returns false.
  EXPECT_TRUE(geosets.RequestDeleteGeoset(3));
  EXPECT_FALSE(geosets.RequestDeleteGeoset(4));
  geosets.EndTransaction(pointsLeft({2, 3}));  // the redaction was cancelled: 3 survives, 1 never came
  EXPECT_EQ(grIds(), (std::set<int>{2, 3}));
  EXPECT_TRUE(geosets.InsertLog().empty());
  EXPECT_TRUE(geosets.DeleteLog().empty());
  EXPECT_TRUE(geosets.RequestDeleteGeoset(2));
  geosets.EndTransaction(pointsLeft({3}));  // applied: 2 was deleted from the layer
  EXPECT_EQ(grIds(), (std::set<int>{3}));
}

TEST_F(GeosetsTest, FailedEndOfARedactionKeepsTheLog) {
  geosets.AddGeoset(point("1"), 1);
  addTrigger("CREATE TRIGGER fail BEFORE DELETE ON GEOSETS BEGIN SELECT RAISE(ABORT, 'disk'); END");
  try {
    // No point is left, so row 1 has to go, and the trigger makes that delete fail.
    geosets.EndTransaction(pointsLeft({}));
    FAIL();
  } catch (const ESemanticData& e) {
    // rfind with position 0 tests for a prefix: it gives 0 only when the message starts with this
    // text. What follows it comes from the database and is not compared.
    EXPECT_EQ(
        std::string(e.what()).rfind("Грешка при изтриване на семантичните данни за геод. точка 1 с примитив 1: ", 0),
        0u)
        << e.what();
  }
  EXPECT_EQ(geosets.InsertLog().size(), 1u);
  EXPECT_EQ(grIds(), (std::set<int>{1}));
}

TEST_F(GeosetsTest, ImportWritesWithoutRefreshingLabels) {
  cadaster.ImportMode = true;
  // Point 7 exists and the map is in a redaction, so import mode alone is what holds the label
  // back.
  map.points = {7};
  geosets.AddGeoset(point("7"), 7);
  EXPECT_TRUE(map.relabelledPoints.empty());
  EXPECT_EQ(grIds(), (std::set<int>{7}));
  // Logged all the same: a point of an import whose redaction is cancelled goes with it.
  geosets.EndTransaction(pointsLeft({}));
  EXPECT_TRUE(grIds().empty());
}

TEST_F(GeosetsTest, SearchByNumberMatchesTheNumberAsText) {
  // The two numbers differ only in the apostrophe, so a search that dropped it would not find just
  // the first.
  geosets.AddGeoset(point("О'1"), 1);
  geosets.AddGeoset(point("О1"), 2);
  auto q = geosets.QueryGeosetsByNomer("О'1");
  ASSERT_EQ(q->recordCount(), 1);
  EXPECT_EQ(q->fieldByName("GR_ID").asInt(), 1);
  // Pasted into the SQL text, this input would close the literal and add a condition true for
  // every row; as a plain value it equals no number.
  EXPECT_EQ(geosets.QueryGeosetsByNomer("' OR ''='")->recordCount(), 0);
}

}  // namespace geosets_test
