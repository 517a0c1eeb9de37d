// Editing sessions: working rows, commit into committed rows with history, rollback, the session
// filter, and the refusals that keep the versions apart.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "layer_fixture.h"
#include "layerstore/history.h"
#include "layerstore/layer_errors.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace redaction_test {

using namespace layer_test;

// Tests editing sessions against the rows they leave in the tables. A session starts with
// BeginRedaction on a quad, changes objects through the CH, ND and PG primitives, and ends with
// ApplyRedaction or CancelRedaction. Stored lists each row as its Info number, RID and death
// number, and most checks compare such lists. RID 0 is a committed row, n a committed row taken by
// session n, and -n that session's working row. Other tests open a second layer on the same path,
// or use plain SQL to cause conflicts and faults.
constexpr TQuadWindow kQuad{-100, -100, 100, 100};

class RedactionTest : public LayerFixture {
protected:
  // One committed object of each kind: chain a, node b, polygon c.
  void CommitThree() {
    // The polygon is built from chain a, so the chain must be added first.
    layer_->BeginRedaction(kQuad, "first");
    a_ = AddChain(*layer_, {{1, 1}, {2, 2}});
    b_ = AddNode(*layer_, {5, 5});
    c_ = AddPolygon(*layer_, {7, 7}, {a_});
    layer_->ApplyRedaction();
  }

  // A session that inserts chain d, moves node b and deletes polygon c.
  void EditThree() {
    // The session is left open on purpose, so that each test chooses how it ends. A failed ASSERT
    // here leaves only this helper.
    layer_->BeginRedaction(kQuad, "second");
    d_ = AddChain(*layer_, {{3, 3}, {4, 4}});
    TPrimitiveND* nd = layer_->Get_ND();
    ASSERT_TRUE(nd->FindRecord(b_));
    nd->ModifyRecord();
    nd->Set_Pos({6, 6});
    nd->PostRecord(true, true);
    TPrimitivePG* pg = layer_->Get_PG();
    ASSERT_TRUE(pg->FindRecord(c_));
    pg->DeleteRecord();
  }

  int a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(RedactionTest, WorkingRowsCarryTheSessionNumberUntilCommit) {
  CommitThree();
  EditThree();
  const int n = layer_->Get_Session();
  EXPECT_EQ(32, n);  // the highest free slot
  // A new chain has just a working row at -n, as there is no committed version to mark.
  EXPECT_EQ((std::vector<StoredRow>{{a_, 0, 0}, {d_, -n, 0}}), Stored("CH"));
  // A moved node has two rows: the committed one, marked n, keeps the old position, and the copy
  // at -n holds the new one.
  EXPECT_EQ((std::vector<StoredRow>{{b_, -n, 0}, {b_, n, 0}}), Stored("ND"));
  const int h = layer_->Get_HSinfo();
  // A deletion is also a working copy, one that carries the session's history number as its death;
  // the committed row stays until the commit.
  EXPECT_EQ((std::vector<StoredRow>{{c_, -n, h}, {c_, n, 0}}), Stored("PG"));
}

TEST_F(RedactionTest, ApplyCommitsAllThreeKinds) {
  CommitThree();
  EditThree();
  layer_->ApplyRedaction();
  EXPECT_FALSE(layer_->Get_InRedaction());
  EXPECT_EQ((std::vector<StoredRow>{{a_, 0, 0}, {d_, 0, 0}}), Stored("CH"));
  // The commit leaves one row per object: the working copy of the node becomes the committed row
  // with RID 0, and the marked old one is gone.
  EXPECT_EQ((std::vector<StoredRow>{{b_, 0, 0}}), Stored("ND"));
  EXPECT_TRUE(Stored("PG").empty());  // without history the deleted object leaves no row
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  EXPECT_EQ(6, nd->Get_Pos().x);
  EXPECT_FALSE(layer_->HaveUndoRec());
}

TEST_F(RedactionTest, CancelRestoresThePreviousState) {
  CommitThree();
  // These lists hold only numbers and marks, not positions, so the node's x is checked separately
  // after the cancel.
  const auto ch = Stored("CH"), nd = Stored("ND"), pg = Stored("PG");
  EditThree();
  layer_->CancelRedaction();
  EXPECT_EQ(ch, Stored("CH"));
  EXPECT_EQ(nd, Stored("ND"));
  EXPECT_EQ(pg, Stored("PG"));
  ASSERT_TRUE(layer_->Get_ND()->FindRecord(b_));
  EXPECT_EQ(5, layer_->Get_ND()->Get_Pos().x);
  EXPECT_TRUE(layer_->Get_PG()->FindRecord(c_));
  EXPECT_FALSE(layer_->Get_CH()->FindRecord(d_));
  // The cancelled history number stays unused.
  const int cancelled = layer_->Get_HSinfo();
  layer_->BeginRedaction(kQuad, "");
  EXPECT_EQ(cancelled + 1, layer_->Get_HSinfo());
}

TEST_F(RedactionTest, AnObjectCreatedAndDeletedInOneSessionLeavesNothing) {
  layer_->BeginRedaction(kQuad, "");
  const int e = AddChain(*layer_, {{1, 1}, {2, 2}});
  ASSERT_TRUE(layer_->Get_CH()->FindRecord(e));
  // The chain was never committed, so nothing is left for the commit to keep.
  layer_->Get_CH()->DeleteRecord();
  layer_->ApplyRedaction();
  EXPECT_TRUE(Stored("CH").empty());
}

TEST_F(RedactionTest, WithHistoryDeadRowsStayAndTheSessionIsRecorded) {
  Reopen(1);
  CommitThree();
  EditThree();
  const int h = layer_->Get_HSinfo();
  layer_->ApplyRedaction();
  // With history on, the deleted polygon remains as a committed row whose death is the number of
  // the session that deleted it.
  EXPECT_EQ((std::vector<StoredRow>{{c_, 0, h}}), Stored("PG"));
  EXPECT_FALSE(layer_->Get_PG()->FindRecord(c_));  // hidden by its death day

  THistory history(layer_.get());
  ASSERT_TRUE(history.FindRecord(h));
  EXPECT_EQ("second", history.Get_RedactionAbstract());
  // Chain d is the only birth and polygon c the only death. The moved node b is in neither list: a
  // change is not a birth or a death.
  ASSERT_EQ(1, history.Get_BornObjectsCount());
  EXPECT_EQ(1, history.Get_BornObjects(0).Kind);
  EXPECT_EQ(d_, history.Get_BornObjects(0).Info);
  ASSERT_EQ(1, history.Get_DeadObjectsCount());
  EXPECT_EQ(3, history.Get_DeadObjects(0).Kind);
  EXPECT_EQ(c_, history.Get_DeadObjects(0).Info);
  const double now = day_number::Now();
  // Times are counted in days, so 1.0 / 24 allows a difference of one hour.
  EXPECT_NEAR(now, history.Get_DateTime(), 1.0 / 24);
}

TEST_F(RedactionTest, HistoryRowsFollowEachCommitWithTheirLists) {
  Reopen(1);
  EXPECT_FALSE(THistory(layer_.get()).First());
  layer_->BeginRedaction(kQuad, "stage");
  const int h1 = layer_->Get_HSinfo();
  const int e = AddChain(*layer_, {{1, 1}, {2, 2}});
  // CommitRedaction writes the work so far and keeps the session open under the next history
  // number, while ApplyRedaction ends it. The chain's birth therefore falls under h1 and its death
  // under h2.
  layer_->CommitRedaction();
  EXPECT_TRUE(layer_->Get_InRedaction());
  const int h2 = layer_->Get_HSinfo();
  EXPECT_EQ(h1 + 1, h2);
  ASSERT_TRUE(layer_->Get_CH()->FindRecord(e));
  layer_->Get_CH()->DeleteRecord();
  layer_->ApplyRedaction();

  THistory history(layer_.get());
  ASSERT_TRUE(history.First());
  EXPECT_EQ(h1, history.Get_Info());
  const TDateTime first = history.Get_DateTime();
  EXPECT_EQ(1, history.Get_BornObjectsCount());
  EXPECT_EQ(0, history.Get_DeadObjectsCount());
  ASSERT_TRUE(history.Next());
  EXPECT_EQ(h2, history.Get_Info());
  // Both commits may carry the same time, so the second is only required not to be earlier.
  EXPECT_GE(history.Get_DateTime(), first);
  EXPECT_EQ(0, history.Get_BornObjectsCount());
  ASSERT_EQ(1, history.Get_DeadObjectsCount());
  EXPECT_EQ(e, history.Get_DeadObjects(0).Info);
  EXPECT_FALSE(history.Next());
}

TEST_F(RedactionTest, HistoryCutsLongTextsAndWritesEmptyListsForChangesOnly) {
  Reopen(1);
  CommitThree();
  const std::string longText(100, 'x');
  layer_->BeginRedaction(kQuad, longText.c_str());
  const int h = layer_->Get_HSinfo();
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  nd->ModifyRecord();
  nd->Set_Pos({6, 6});
  nd->PostRecord(true, true);
  layer_->ApplyRedaction();
  THistory history(layer_.get());
  ASSERT_TRUE(history.FindRecord(h));
  // The text of 100 characters is cut to 80 without an error.
  EXPECT_EQ(std::string(80, 'x'), history.Get_RedactionAbstract());
  // A session that only moved an object still gets its history row, with both lists empty.
  EXPECT_EQ(0, history.Get_BornObjectsCount());
  EXPECT_EQ(0, history.Get_DeadObjectsCount());
}

TEST_F(RedactionTest, TheActiveDateShowsTheLayerAsOfThatDay) {
  Reopen(1);
  const TDateTime today = day_number::Today();
  // The active date is the day that births and deaths are recorded under, and also the day the
  // layer is shown for.
  layer_->Set_ActiveDate(today - 5);  // back-dated: born five days ago
  layer_->BeginRedaction(kQuad, "");
  const int old = AddChain(*layer_, {{1, 1}, {2, 2}});
  layer_->ApplyRedaction();
  layer_->Set_ActiveDate(today);
  layer_->BeginRedaction(kQuad, "");
  const int young = AddChain(*layer_, {{3, 3}, {4, 4}});
  ASSERT_TRUE(layer_->Get_CH()->FindRecord(old));
  layer_->Get_CH()->DeleteRecord();
  layer_->ApplyRedaction();

  // An object is visible from its birth day up to, but not including, its death day. The old
  // chain, born 5 days ago and deleted today, shows at 5 and 1 days back but not at 6 or 0; the
  // young one, born today, shows only at 0.
  struct Case {
    int daysBack;
    bool oldVisible, youngVisible;
  };
  TPrimitiveCH* ch = layer_->Get_CH();
  for (const Case c :
       {Case{0, false, true}, Case{1, true, false}, Case{5, true, false}, Case{6, false, false}}) {
    layer_->Set_ActiveDate(today - c.daysBack);
    ch->SetFilter();
    EXPECT_EQ(c.oldVisible, ch->FindRecord(old)) << c.daysBack;
    EXPECT_EQ(c.youngVisible, ch->FindRecord(young)) << c.daysBack;
  }
}

TEST_F(RedactionTest, ClearLayerEmptiesTheKindTablesOnly) {
  Reopen(1);
  CommitThree();
  EXPECT_TRUE(layer_->ClearLayer());
  for (const char* table : {"CH", "ND", "PG"}) EXPECT_TRUE(Stored(table).empty()) << table;
  EXPECT_TRUE(TLayer::IsEmptyExtent(layer_->Get_Window()));
  THistory history(layer_.get());
  // The history row of the earlier commit outlives the clearing, even though the objects it lists
  // are gone.
  EXPECT_TRUE(history.First());
}

TEST_F(RedactionTest, ASecondSessionSeesTheCommittedVersionOfATakenRow) {
  CommitThree();
  layer_->BeginRedaction({-100, -100, 100, 100}, "");
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  nd->ModifyRecord();
  nd->Set_Pos({6, 6});
  nd->PostRecord(true, true);

  TLayer other(path_.c_str(), 0);
  // The two quads lie apart, as sessions whose quads meet are refused. The node at 5, 5 is outside
  // this one but can still be read.
  other.BeginRedaction({200, 200, 300, 300}, "");
  TPrimitiveND* seen = other.Get_ND();
  ASSERT_TRUE(seen->FindRecord(b_));
  // The positive number shows that this is the committed row, marked by the first session; its
  // working copy with x = 6 stays hidden.
  EXPECT_EQ(layer_->Get_Session(), seen->Get_RID());
  EXPECT_EQ(5, seen->Get_Pos().x);
  // Changing or deleting a row that another session has taken is refused.
  EXPECT_EQ(layer_error::kRecordTaken, ErrorCode([&] { seen->ModifyRecord(); }));
  EXPECT_EQ(layer_error::kRecordTaken, ErrorCode([&] { seen->DeleteRecord(); }));
  // Writing directly does not get past another session's mark.
  other.DirectWrite = 1;
  EXPECT_EQ(layer_error::kRecordTaken, ErrorCode([&] { seen->ModifyRecord(); }));
  other.DirectWrite = 0;
  other.CancelRedaction();
}

TEST_F(RedactionTest, RefusesWhatWouldBreakTheSession) {
  CommitThree();
  // Even starting an insert needs an open session.
  EXPECT_EQ(layer_error::kNoSession, ErrorCode([&] { layer_->Get_CH()->InsertRecord(); }));
  layer_->BeginRedaction({0, 0, 10, 10}, "");
  EXPECT_EQ(layer_error::kRedactionRefused, ErrorCode([&] {
              layer_->BeginRedaction({50, 50, 60, 60}, "");
            }));
  TLayer other(path_.c_str(), 0);
  // Quads that touch intersect.
  EXPECT_EQ(layer_error::kRedactionRefused, ErrorCode([&] {
              other.BeginRedaction({10, 10, 20, 20}, "");
            }));
  // One unit beyond the first quad's edge at 10 is enough to be accepted.
  other.BeginRedaction({11, 11, 20, 20}, "");
  TLocalArray<TQuadWindow, 0> quads;
  other.Get_UsedQuads(quads);
  // Only the other session's quad is listed, not the one this layer has just taken, which would
  // make two.
  ASSERT_EQ(1, quads.Count());
  EXPECT_EQ(10, quads[0].XMax);
  other.CancelRedaction();

  TPrimitiveCH* ch = layer_->Get_CH();
  ch->InsertRecord();
  EXPECT_EQ(layer_error::kOutsideRedactionQuad, ErrorCode([&] {
              ch->Set_Window({5, 5, 10.5, 6});
            }));
  EXPECT_EQ(layer_error::kUserIndexRange, ErrorCode([&] { ch->Set_UserIndex(1024); }));
  EXPECT_EQ(layer_error::kCountRange, ErrorCode([&] { ch->Set_PointsCount(40000); }));
  // The refused setters leave the insert open; posting with false drops it, and no undo record
  // remains.
  ch->PostRecord(false, true);
  EXPECT_FALSE(layer_->HaveUndoRec());
  // A deleted row is not changed again.
  ASSERT_TRUE(ch->FindRecord(a_));
  ch->DeleteRecord();
  TPrimitiveCH* all = TPrimitiveCH::New(layer_.get(), false);
  // The working row of the deleted chain is reached by its exact key with the filter off, on a
  // primitive of its own, so the layer's shared one keeps its filter. New is paired with Delete.
  all->Table().setFiltered(false);
  ASSERT_TRUE(all->Table().findKey({a_, -layer_->Get_Session()}));
  EXPECT_EQ(layer_error::kRecordTaken, ErrorCode([&] { all->ModifyRecord(); }));
  TPrimitiveCH::Delete(all);
}

TEST_F(RedactionTest, ARowIsTakenTogetherWithItsWorkingCopyOrNotAtAll) {
  CommitThree();
  layer_->BeginRedaction(kQuad, "");
  const int n = layer_->Get_Session();
  // A stray working row of the same object makes the copy collide with it.
  db::Query stray(
      db::Database::open(path_),
      "INSERT INTO ND (XMin, YMin, XMax, YMax, Info, RID) VALUES (90, 90, 91, 91, :i, :r)");
  stray.param("i") = b_;
  stray.param("r") = -n;
  stray.exec();
  TPrimitiveND* nd = layer_->Get_ND();
  // The full key with RID 0 picks the committed row; the Info number alone would also fit the
  // stray row.
  ASSERT_TRUE(nd->FindRecord(TPrimaryKey{5, 5, 6, 6, b_, 0}));
  EXPECT_EQ(db::engine_code::kKeyViolation, ErrorCode([&] {
              nd->ModifyRecord();
              nd->Set_Pos({6, 6});
              nd->PostRecord(true, true);
            }));
  // The committed row is back at 0 rather than left at n, so the mark was undone with the failed
  // copy. The stray row is untouched.
  EXPECT_EQ((std::vector<StoredRow>{{b_, -n, 0}, {b_, 0, 0}}), Stored("ND"));
  EXPECT_FALSE(layer_->HaveUndoRec());
  EXPECT_FALSE(nd->Get_Editing());
}

// A copy that cannot be stored takes its mark back, also inside a caller's transaction (where the
// two writes share no transaction of their own), for a committed row as for a working row; the
// edit and its undo record go, and the same change goes through once the fault is gone.
TEST_F(RedactionTest, AChangeWhoseCopyFailsLeavesTheRowsAsTheyWere) {
  struct Case {
    const char* name;
    bool working;      // the node has a working row of the session already
    bool callersTran;  // the change runs inside a transaction of the caller
  };
  for (const Case& c :
       {Case{"committed", false, false}, Case{"committed in a transaction", false, true},
        Case{"working", true, false}, Case{"working in a transaction", true, true}}) {
    SCOPED_TRACE(c.name);
    CommitThree();
    layer_->BeginRedaction(kQuad, "");
    TPrimitiveND* nd = layer_->Get_ND();
    auto move = [&](TUPoint to) {
      ASSERT_TRUE(nd->FindRecord(b_));
      nd->ModifyRecord();
      nd->Set_Pos(to);
      nd->PostRecord(true, true);
    };
    // In the working cases the node is moved once first, so the failing change starts from the
    // session's own row at x = 6 instead of the committed one at 5.
    if (c.working) move({6, 6});
    const std::vector<StoredRow> before = Stored("ND");
    const bool hadUndo = layer_->HaveUndoRec();
    auto sql = [&](const char* text) { db::Query(db::Database::open(path_), text).exec(); };
    // Only inserts into ND fail, so the mark, an update, can still be written while the copy
    // cannot. ABORT undoes just the failing statement and leaves the transaction open, so inside a
    // caller's transaction the mark has to be taken back by a write of its own.
    sql("CREATE TRIGGER Refused BEFORE INSERT ON ND BEGIN SELECT RAISE(ABORT, 'full'); END");
    db::Database& database = *layer_->Get_Database();
    if (c.callersTran) database.begin();
    EXPECT_NE(0, ErrorCode([&] { move({7, 7}); }));
    // The caller commits in spite of the error, so a mark left behind would be made permanent and
    // show in the comparison below.
    if (c.callersTran) database.commit();
    EXPECT_EQ(before, Stored("ND"));
    // The expected value differs by case: the earlier move of a working node has an undo record
    // that must survive, while a committed node had none.
    EXPECT_EQ(hadUndo, layer_->HaveUndoRec());
    EXPECT_FALSE(nd->Get_Editing());
    ASSERT_TRUE(nd->FindRecord(b_));
    EXPECT_EQ(c.working ? 6 : 5, nd->Get_Pos().x);

    sql("DROP TRIGGER Refused");
    move({7, 7});
    ASSERT_TRUE(nd->FindRecord(b_));
    EXPECT_EQ(7, nd->Get_Pos().x);
    layer_->CancelRedaction();
    // Cancelling also shows that the failed attempt left no extra row behind, whichever row it
    // started from.
    EXPECT_EQ((std::vector<StoredRow>{{b_, 0, 0}}), Stored("ND"));
    // The four cases share one test, and gtest renews the fixture only between tests, so it is
    // done by hand here.
    TearDown();
    SetUp();
  }
}

TEST_F(RedactionTest, ACancelledChangeIsStillCommittedAway) {
  CommitThree();
  layer_->BeginRedaction(kQuad, "");
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  nd->ModifyRecord();
  // The edit is given up, but the commit must still leave the node as a single row with RID 0.
  nd->PostRecord(false, true);
  layer_->ApplyRedaction();
  // No row stays taken by the ended session.
  EXPECT_EQ((std::vector<StoredRow>{{b_, 0, 0}}), Stored("ND"));
}

TEST_F(RedactionTest, DirectWriteWritesCommittedRowsWithoutUndo) {
  layer_->BeginRedaction(kQuad, "");
  // With this set, the insert goes straight in as a committed row with RID 0, so the cancel below
  // has nothing to take back.
  layer_->DirectWrite = 1;
  const int e = AddChain(*layer_, {{1, 1}, {2, 2}});
  EXPECT_FALSE(layer_->HaveUndoRec());
  EXPECT_EQ((std::vector<StoredRow>{{e, 0, 0}}), Stored("CH"));
  layer_->CancelRedaction();
  EXPECT_EQ((std::vector<StoredRow>{{e, 0, 0}}), Stored("CH"));
}

// A kept row the session may not change (outside its quad, or deleted by another session) is
// refused before its mark is written: the caller reads it again, whose edit fails with the code,
// and nothing of the table is written on the way.
TEST_F(RedactionTest, AKeptRowThatWouldBeRefusedIsNotMarkedFirst) {
  CommitThree();
  TPrimitiveCH* ch = layer_->Get_CH();
  struct Case {
    const char* what;
    TQuadWindow quad;
    int deathHS;
    int code;
  } cases[] = {
      {"outside the quad", {50, 50, 60, 60}, 0, layer_error::kOutsideRedactionQuad},
      {"deleted", kQuad, 7, layer_error::kRecordTaken},
  };
  // The order matters: the death number is written by plain SQL, which CancelRedaction does not
  // take back, so the case that needs a living row comes first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.deathHS != 0)
      db::Query(layer_->Get_Database(), "UPDATE CH SET DeathHSinfo = " + std::to_string(c.deathHS))
          .exec();
    layer_->BeginRedaction(c.quad, "");
    ASSERT_TRUE(ch->FindRecord(a_));
    const db::KeptRow kept = ch->Keep();
    sqlite3* handle = layer_->Get_Database()->connection().handle();
    // SQLite counts each changed row of this connection here, even if a rollback follows, so an
    // equal count proves that no mark was written, not merely that one was removed.
    const int changes = sqlite3_total_changes(handle);
    layer_->Get_Database()->begin();
    // A refusal comes back as false with no reason; the ModifyRecord call that follows is what
    // raises the exact code.
    EXPECT_FALSE(ch->ModifyKept(kept));
    EXPECT_EQ(sqlite3_total_changes(handle), changes);
    EXPECT_EQ(c.code, ErrorCode([&] { ch->ModifyRecord(); }));
    layer_->Get_Database()->commit();
    EXPECT_EQ(sqlite3_total_changes(handle), changes);
    layer_->CancelRedaction();
  }
}

}  // namespace redaction_test
