// Update groups and undo: each group is restored exactly, one group at a time, or not at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/undo_group_index.h"
#include "layerstore/undo_record.h"
#include "platform/db/query.h"

namespace undo_test {

using namespace layer_test;

constexpr TQuadWindow kQuad{-100, -100, 100, 100};

class UndoTest : public LayerFixture {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    layer_->BeginRedaction(kQuad, "");
    b_ = AddNode(*layer_, {5, 5});
    c_ = AddPolygon(*layer_, {7, 7}, {});
    layer_->CommitRedaction();
  }

  struct Snapshot {
    std::vector<StoredRow> ch, nd, pg;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  Snapshot Take() { return {Stored("CH"), Stored("ND"), Stored("PG")}; }

  void MoveNode(int info, TUPoint to) {
    TPrimitiveND* nd = layer_->Get_ND();
    ASSERT_TRUE(nd->FindRecord(info));
    nd->ModifyRecord();
    nd->Set_Pos(to);
    nd->PostRecord(true, true);
  }

  int b_ = 0, c_ = 0;
};

TEST_F(UndoTest, UndoRestoresAMixedGroupExactly) {
  const Snapshot before = Take();
  layer_->BeginUpdate();
  const int a = AddChain(*layer_, {{1, 1}, {2, 2}});
  MoveNode(b_, {6, 6});
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindRecord(a));
  ch->ModifyRecord();
  ch->Set_ChainType(3);
  ch->PostRecord(true, true);
  ASSERT_TRUE(layer_->Get_PG()->FindRecord(c_));
  layer_->Get_PG()->DeleteRecord();
  layer_->ApplyUpdate();
  ASSERT_NE(before, Take());

  int kind = -1;
  layer_->UndoUpdate(kind);
  EXPECT_EQ(1, kind);  // the first record of the group: the chain's insert
  EXPECT_EQ(before, Take());
  EXPECT_FALSE(layer_->HaveUndoRec());
  ASSERT_TRUE(layer_->Get_ND()->FindRecord(b_));
  EXPECT_EQ(5, layer_->Get_ND()->Get_Pos().x);
  EXPECT_TRUE(layer_->Get_PG()->FindRecord(c_));
  EXPECT_FALSE(layer_->Get_CH()->FindRecord(a));
}

TEST_F(UndoTest, UndoTakesOneGroupAtATime) {
  layer_->BeginUpdate();
  MoveNode(b_, {6, 6});
  layer_->ApplyUpdate();
  const Snapshot afterFirst = Take();
  layer_->BeginUpdate();
  MoveNode(b_, {8, 8});
  MoveNode(b_, {9, 9});
  layer_->ApplyUpdate();

  layer_->UndoUpdate();
  EXPECT_EQ(afterFirst, Take());
  ASSERT_TRUE(layer_->Get_ND()->FindRecord(b_));
  EXPECT_EQ(6, layer_->Get_ND()->Get_Pos().x);
  EXPECT_TRUE(layer_->HaveUndoRec());
  layer_->UndoUpdate();
  ASSERT_TRUE(layer_->Get_ND()->FindRecord(b_));
  EXPECT_EQ(5, layer_->Get_ND()->Get_Pos().x);
  EXPECT_EQ((std::vector<StoredRow>{{b_, 0, 0}}), Stored("ND"));
}

TEST_F(UndoTest, GroupsJoinedAboveADepthUndoAsOneAndThoseBelowStay) {
  layer_->BeginUpdate();
  MoveNode(b_, {6, 6});
  layer_->ApplyUpdate();
  const Snapshot afterFirst = Take();
  const std::size_t depth = layer_->Undo_Depth();
  for (double x : {7.0, 8.0, 9.0}) {
    layer_->BeginUpdate();
    MoveNode(b_, {x, x});
    layer_->ApplyUpdate();
  }
  layer_->Undo_JoinGroupsAbove(depth);

  layer_->UndoUpdate();
  EXPECT_EQ(afterFirst, Take());
  ASSERT_TRUE(layer_->HaveUndoRec());
  layer_->UndoUpdate();
  ASSERT_TRUE(layer_->Get_ND()->FindRecord(b_));
  EXPECT_EQ(5, layer_->Get_ND()->Get_Pos().x);
  EXPECT_FALSE(layer_->HaveUndoRec());
  // Nothing above the depth: nothing to join.
  layer_->Undo_JoinGroupsAbove(layer_->Undo_Depth());
  EXPECT_FALSE(layer_->HaveUndoRec());
}

TEST_F(UndoTest, CancelUpdateUndoesTheOpenGroup) {
  const Snapshot before = Take();
  layer_->BeginUpdate();
  AddChain(*layer_, {{1, 1}, {2, 2}});
  MoveNode(b_, {6, 6});
  layer_->CancelUpdate();
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_EQ(before, Take());
}

TEST_F(UndoTest, AnEmptyGroupLeavesALoneMark) {
  layer_->BeginUpdate();
  layer_->ApplyUpdate();
  EXPECT_TRUE(layer_->HaveUndoRec());
  const Snapshot before = Take();
  int kind = -1;
  layer_->UndoUpdate(kind);
  EXPECT_EQ(-1, kind);
  EXPECT_FALSE(layer_->HaveUndoRec());
  EXPECT_EQ(before, Take());
}

TEST_F(UndoTest, DirectWriteKeepsNoUndo) {
  layer_->DirectWrite = 1;
  layer_->BeginUpdate();
  const int a = AddChain(*layer_, {{1, 1}, {2, 2}});
  layer_->CancelUpdate();
  EXPECT_FALSE(layer_->HaveUndoRec());
  EXPECT_EQ((std::vector<StoredRow>{{a, 0, 0}}), Stored("CH"));
}

TEST_F(UndoTest, AGroupThatCannotBeRestoredChangesNothing) {
  layer_->BeginUpdate();
  const int a = AddChain(*layer_, {{1, 1}, {2, 2}});
  MoveNode(b_, {6, 6});
  layer_->ApplyUpdate();
  // Someone removed the new chain behind the layer's back.
  db::Query remove(db::Database::open(path_), "DELETE FROM CH WHERE Info = :a");
  remove.param("a") = a;
  remove.exec();
  const Snapshot damaged = Take();

  EXPECT_EQ(layer_error::kDatabaseDamaged, ErrorCode([&] { layer_->UndoUpdate(); }));
  EXPECT_EQ(damaged, Take());  // the node was not restored half-way
  EXPECT_TRUE(layer_->HaveUndoRec());
}

TEST_F(UndoTest, ACancelledEditTakesBackOnlyItsOwnRecord) {
  layer_->BeginUpdate();
  TPrimitiveCH* ch = layer_->Get_CH();
  ch->InsertRecord();
  ch->PostRecord(false, true);
  layer_->ApplyUpdate();
  EXPECT_TRUE(Stored("CH").empty());
  // The group mark is still there.
  EXPECT_TRUE(layer_->HaveUndoRec());
  layer_->DirectWrite = 1;
  ch->InsertRecord();
  ch->PostRecord(false, true);
  EXPECT_TRUE(layer_->HaveUndoRec());
}

// Within one group the first record of an object restores it: later changes of the object in the
// same group are made in place and leave no undo image. Outside a group every change keeps one.
TEST_F(UndoTest, AnObjectChangedAgainInItsGroupKeepsOneVersionBeforeIt) {
  const Snapshot before = Take();
  const int n = layer_->Get_Session();
  layer_->BeginUpdate();
  const int a = AddChain(*layer_, {{1, 1}, {2, 2}});
  TPrimitiveCH* ch = layer_->Get_CH();
  for (int type : {2, 3}) {
    ASSERT_TRUE(ch->FindRecord(a));
    ch->ModifyRecord();
    ch->Set_ChainType(type);
    ch->PostRecord(true, true);
  }
  MoveNode(b_, {6, 6});
  MoveNode(b_, {7, 7});
  // A cancelled in-place edit takes back nothing of the group.
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  nd->ModifyRecord();
  nd->Set_Pos({8, 8});
  nd->PostRecord(false, true);
  ASSERT_TRUE(layer_->Get_PG()->FindRecord(c_));
  layer_->Get_PG()->DeleteRecord();
  layer_->ApplyUpdate();

  EXPECT_EQ((std::vector<StoredRow>{{a, -n, 0}}), Stored("CH"));
  EXPECT_EQ((std::vector<StoredRow>{{b_, -n, 0}, {b_, n, 0}}), Stored("ND"));
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(3, ch->Get_ChainType());
  ASSERT_TRUE(nd->FindRecord(b_));
  EXPECT_EQ(7, nd->Get_Pos().x);

  // The next group changes the node's working row again: that needs an image of its own.
  layer_->BeginUpdate();
  MoveNode(b_, {9, 9});
  MoveNode(b_, {10, 10});
  layer_->ApplyUpdate();
  EXPECT_EQ((std::vector<StoredRow>{{-1, -n, 0}, {b_, -n, 0}, {b_, n, 0}}), Stored("ND"));

  layer_->UndoUpdate();
  ASSERT_TRUE(nd->FindRecord(b_));
  EXPECT_EQ(7, nd->Get_Pos().x);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Take());
  EXPECT_FALSE(layer_->HaveUndoRec());
}

// Edits dropped while later records lie above theirs: a dropped insert leaves no record of a row
// that was never written, and a dropped change of a working row leaves no undo image behind, so
// the group still undoes whole and no orphan row stays in the table.
TEST_F(UndoTest, EditsDroppedUnderLaterRecordsLeaveTheGroupUndoable) {
  const Snapshot before = Take();
  layer_->BeginUpdate();
  MoveNode(b_, {6, 6});  // the node's working row
  layer_->ApplyUpdate();
  const Snapshot afterFirst = Take();

  layer_->BeginUpdate();
  TPrimitiveCH* ch = layer_->Get_CH();
  ch->InsertRecord();
  const int dropped = ch->Get_Info();
  const int kept = AddNode(*layer_, {1, 1});  // its record lies above the insert's
  ch->PostRecord(false, true);
  EXPECT_FALSE(ch->FindRecord(dropped));

  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindRecord(b_));
  nd->ModifyRecord();
  AddChain(*layer_, {{3, 3}, {4, 4}});
  nd->Set_Pos({9, 9});
  nd->PostRecord(false, true);
  ASSERT_TRUE(nd->FindRecord(b_));
  EXPECT_EQ(6, nd->Get_Pos().x);
  const int n = layer_->Get_Session();
  EXPECT_EQ((std::vector<StoredRow>{{b_, -n, 0}, {b_, n, 0}, {kept, -n, 0}}), Stored("ND"));
  layer_->ApplyUpdate();
  EXPECT_TRUE(layer_->Get_ND()->FindRecord(kept));

  layer_->UndoUpdate();
  EXPECT_EQ(afterFirst, Take());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Take());
  EXPECT_FALSE(layer_->HaveUndoRec());
}

// The group index against the records since the last mark, read off the store itself, through a
// long mixed run of pushes, marks, pops and records forgotten, asked at some steps only so that
// records counted and records not counted yet are both popped and forgotten.
TEST(UndoGroupIndexTest, AnswersAsTheRecordsSinceTheLastMark) {
  std::vector<TUndoRecord> store;
  TUndoGroupIndex index;
  index.Rebuild(store);
  auto isMark = [](const TUndoRecord& r) { return r.Kind == 0 && r.A == 0 && r.B == 0; };
  // False without a mark, as the index answers outside any group.
  auto expected = [&](int k, int info) {
    for (std::size_t i = store.size(); i-- > 0;) {
      if (isMark(store[i])) return false;
      if (store[i].Kind == k && store[i].A == info)
        return std::any_of(store.begin(), store.begin() + i, isMark);
    }
    return false;
  };
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t op = next(10);
    if (op < 5 || store.empty()) {
      store.push_back(
          {static_cast<std::int32_t>(1 + next(2)), static_cast<std::int32_t>(1 + next(4)), 0});
      index.Pushed(store);
    } else if (op == 5) {
      store.push_back({0, 0, 0});
      index.Pushed(store);
    } else if (op < 9) {
      const TUndoRecord r = store.back();
      store.pop_back();
      index.Popped(r, store);
    } else {
      store.erase(store.begin() + next(static_cast<std::uint32_t>(store.size())));
      index.Rebuild(store);
    }
    if (next(4) != 0) continue;
    for (int k = 1; k <= 2; ++k)
      for (int info = 1; info <= 4; ++info)
        ASSERT_EQ(index.Holds(k, info, store), expected(k, info))
            << "step " << step << ", kind " << k << ", object " << info;
  }
}

}  // namespace undo_test
