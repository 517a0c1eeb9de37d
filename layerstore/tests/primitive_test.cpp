// The primitive table base: the window search over the spatial index and the box index, search
// states shared by one cursor, undo images of repeated changes and the labels words.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "box_index_checks.h"
#include "layer_fixture.h"
#include "layerstore/find.h"
#include "layerstore/primitive_class.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace primitive_test {

using namespace layer_test;

constexpr TQuadWindow kQuad{-2147483000, -1000, 1000, 1000};

std::vector<int> Found(TPrimitive& prim, const TUWindow& w, int flags,
                       const TBits* hidden = nullptr) {
  std::vector<int> infos;
  for (bool hit = prim.FindFirst(w, flags, hidden); hit; hit = prim.FindNext())
    infos.push_back(prim.Get_Info());
  std::sort(infos.begin(), infos.end());
  return infos;
}

class PrimitiveTest : public LayerFixture {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    layer_->BeginRedaction(kQuad, "");
  }

  int Chain(TUWindow w, int userIndex = 0) {
    TPrimitiveCH* ch = layer_->Get_CH();
    ch->InsertRecord();
    ch->Set_Window(w);
    ch->Set_UserIndex(userIndex);
    const int info = ch->Get_Info();
    ch->PostRecord(true, true);
    return info;
  }
};

TEST_F(PrimitiveTest, AnEmptyTableHasNothingToFind) {
  TPrimitiveCH* ch = layer_->Get_CH();
  TUWindow extent{};
  EXPECT_FALSE(ch->GetExtent(extent));
  EXPECT_FALSE(ch->Get_HasPrimitives());
  EXPECT_FALSE(ch->FindFirst({0, 0, 10, 10}, 0, nullptr));
}

TEST_F(PrimitiveTest, WindowSearchMeetsOrContains) {
  const int inside = Chain({2.5, 2.5, 3.5, 3.5});   // quad 2,2,4,4
  const int border = Chain({-0.5, 4.5, 0.5, 6.5});  // quad -1,4,1,7: crosses the edge
  const int wide = Chain({-300.5, 1.5, 9.5, 2.5});  // starts far left of the window
  const int away = Chain({50.5, 50.5, 51.5, 51.5});
  TPrimitiveCH* ch = layer_->Get_CH();
  const TUWindow window{0.5, 0.5, 9.5, 9.5};  // quad 0,0,10,10
  EXPECT_EQ((std::vector<int>{inside, border, wide}), Found(*ch, window, 0));
  EXPECT_EQ((std::vector<int>{inside}), Found(*ch, window, kSearchInside));
  (void)away;
}

TEST_F(PrimitiveTest, TheExtentIsTheWholeTableAlsoDuringASearch) {
  Chain({2.5, 2.5, 3.5, 3.5});
  Chain({500.5, -20.5, 501.5, 1.5});
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindFirst({0, 0, 10, 10}, 0, nullptr));
  TUWindow extent{};
  ASSERT_TRUE(ch->GetExtent(extent));
  EXPECT_EQ(2, extent.XMin);
  EXPECT_EQ(-21, extent.YMin);
  EXPECT_EQ(502, extent.XMax);
  EXPECT_EQ(4, extent.YMax);
  EXPECT_FALSE(ch->FindNext());
}

TEST_F(PrimitiveTest, HiddenClassesAreSkipped) {
  const int shown = Chain({2.5, 2.5, 3.5, 3.5}, 4);
  Chain({3.5, 3.5, 4.5, 4.5}, 5);
  TBits hidden(6, false);
  hidden[5] = true;
  EXPECT_EQ((std::vector<int>{shown}), Found(*layer_->Get_CH(), {0, 0, 10, 10}, 0, &hidden));
}

TEST_F(PrimitiveTest, TheLowerBoundIsClampedNearTheSmallestInteger) {
  const int edge = Chain({-2147482900.5, 0.5, -2147482899.5, 1.5});
  Chain({-2147482000.5, 500.5, 900.5, 501.5});  // a width that pushes the bound below the range
  TPrimitiveCH* ch = layer_->Get_CH();
  EXPECT_EQ((std::vector<int>{edge}), Found(*ch, {-2147482950.0, 0.0, -2147482800.0, 5.0}, 0));
}

TEST_F(PrimitiveTest, FindNextContinuesAfterTheLastHitWhenTheCursorMoved) {
  const int first = Chain({1.5, 1.5, 2.5, 2.5});
  const int second = Chain({3.5, 1.5, 4.5, 2.5});
  const int third = Chain({5.5, 1.5, 6.5, 2.5});
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindFirst({0, 0, 10, 10}, 0, nullptr));
  EXPECT_EQ(first, ch->Get_Info());
  ASSERT_TRUE(ch->FindRecord(third));  // switches to "Info;RID"
  ASSERT_TRUE(ch->FindNext());
  EXPECT_EQ(second, ch->Get_Info());
  EXPECT_TRUE(ch->Get_PrimaryKey());
  ASSERT_TRUE(ch->FindNext());
  EXPECT_EQ(third, ch->Get_Info());
  EXPECT_FALSE(ch->FindNext());
}

TEST_F(PrimitiveTest, TwoSearchesShareOneCursor) {
  const int a = Chain({1.5, 1.5, 2.5, 2.5});
  const int b = Chain({3.5, 1.5, 4.5, 2.5});
  const int c = Chain({101.5, 1.5, 102.5, 2.5});
  TPrimitiveCH* ch = layer_->Get_CH();
  TFind outer, inner;
  std::vector<std::pair<int, int>> pairs;
  for (bool o = outer.FindFirst(ch, {0, 0, 10, 10}, 0, nullptr); o; o = outer.FindNext()) {
    const int left = ch->Get_Info();
    for (bool i = inner.FindFirst(ch, {100, 0, 110, 10}, 0, nullptr); i; i = inner.FindNext())
      pairs.emplace_back(left, ch->Get_Info());
  }
  EXPECT_EQ((std::vector<std::pair<int, int>>{{a, c}, {b, c}}), pairs);
  EXPECT_FALSE(TFind().FindFirst(nullptr, {0, 0, 1, 1}, 0, nullptr));
}

TEST_F(PrimitiveTest, RepeatedChangesLeaveNumberedUndoImages) {
  const int a = Chain({1.5, 1.5, 2.5, 2.5});
  TPrimitiveCH* ch = layer_->Get_CH();
  for (int type : {1, 2}) {
    ASSERT_TRUE(ch->FindRecord(a));
    ch->ModifyRecord();
    ch->Set_ChainType(type);
    ch->PostRecord(true, true);
  }
  const int n = layer_->Get_Session();
  EXPECT_EQ((std::vector<StoredRow>{{-2, -n, 0}, {-1, -n, 0}, {a, -n, 0}}), Stored("CH"));
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(2, ch->Get_ChainType());
}

TEST_F(PrimitiveTest, LabelsAreWordsOfTheRow) {
  TPrimitiveCH* ch = layer_->Get_CH();
  ch->InsertRecord();
  ch->Set_Window({1.5, 1.5, 2.5, 2.5});
  ch->Set_Labels(0, 77);
  ch->Set_Labels(7, -5);
  const int a = ch->Get_Info();
  ch->PostRecord(true, true);
  ASSERT_TRUE(ch->FindRecord(a));
  EXPECT_EQ(77, ch->Get_Labels(0));
  EXPECT_EQ(0, ch->Get_Labels(3));
  EXPECT_EQ(-5, ch->Get_Labels(7));
  const std::string bytes = ch->Table().field(common_field::Labels).asBytes();
  ASSERT_EQ(32u, bytes.size());
  EXPECT_EQ(77, static_cast<unsigned char>(bytes[0]));
  EXPECT_EQ(0xFB, static_cast<unsigned char>(bytes[28]));
}

TEST_F(PrimitiveTest, InRedactionQuadIsStrict) {
  TPrimitiveCH* ch = layer_->Get_CH();
  EXPECT_TRUE(ch->InRedactionQuad(TUWindow{0, 0, 1, 1}));
  EXPECT_FALSE(ch->InRedactionQuad(TUWindow{0, 0, 1000, 1}));
  const TUPoint points[] = {{1, 1}, {999, -999.5}};
  EXPECT_TRUE(ch->InRedactionQuad(points, 2));
}

// A row changed in the middle of a search stays current as long as its XMin stays in the search's
// strip, also where it leaves the window; the search then goes on after its last hit.
TEST_F(PrimitiveTest, AChangeDuringASearchKeepsItsRowCurrent) {
  const int first = Chain({1.5, 1.5, 2.5, 2.5});
  const int second = Chain({3.5, 1.5, 4.5, 2.5});
  Chain({1.5, 600.5, 2.5, 601.5});  // in the strip, not in the window
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindFirst({0, 0, 10, 10}, 0, nullptr));
  ASSERT_EQ(first, ch->Get_Info());
  ch->ModifyRecord();
  ch->Set_Window({1.5, 500.5, 2.5, 501.5});
  ch->PostRecord(true, true);
  EXPECT_EQ(first, ch->Get_Info());
  EXPECT_EQ(500, ch->Get_PrimKey().YMin);
  ASSERT_TRUE(ch->FindNext());
  EXPECT_EQ(second, ch->Get_Info());
  EXPECT_FALSE(ch->FindNext());
}

// A folder made before the box index gets it from the first kind object opened outside a
// transaction; inside one the search reads the strip and finds the same.
TEST_F(PrimitiveTest, AFolderWithoutBoxIndexGetsOneAndFindsTheSame) {
  std::vector<int> near;
  for (int i = 0; i < 6; ++i) {
    const int info = Chain({i * 10 + 0.5, 1.5, i * 10 + 1.5, 2.5});
    if (i < 3) near.push_back(info);
    Chain({i * 10 + 0.5, 300.5, i * 10 + 1.5, 301.5});
  }
  layer_->ApplyRedaction();
  layer_.reset();
  db::Database::open(path_)->disconnect();
  DropBoxIndex(folder_ / "tables.sqlite", "CH");

  Reopen(0);
  const TUWindow window{0, 0, 25, 5};
  layer_->Get_Database()->begin();
  {
    std::unique_ptr<TPrimitive> inside(CreatePrimitive(1, layer_.get()));
    EXPECT_FALSE(inside->Table().hasBoxIndex());
    EXPECT_EQ(near, Found(*inside, window, 0));
  }
  layer_->Get_Database()->commit();
  std::unique_ptr<TPrimitive> after(CreatePrimitive(1, layer_.get()));
  EXPECT_TRUE(after->Table().hasBoxIndex());
  EXPECT_EQ(near, Found(*after, window, 0));
}

}  // namespace primitive_test
