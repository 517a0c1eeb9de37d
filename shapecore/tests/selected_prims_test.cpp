// The selection of a map view: when it repaints its view and reports the count, what counts as one
// entry, what a copy holds, and the lookup of a selected primitive in its map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layerstore/tests/map_fixture.h"
#include "shapecore/selected_prims.h"
#include "utils/exception.h"

namespace selected_prims_test {

class RecordingOwner : public ISelectionOwner {
public:
  void Redraw() override { ++Redraws; }
  void ShowSelectedCount(int count) override { Counts.push_back(count); }
  int Redraws = 0;
  std::vector<int> Counts;
};

constexpr std::int32_t kYellow = selection_color::kHighlight,
                       kPink = selection_color::kCurrentFound;

class SelectedPrimsTest : public ::testing::Test {
protected:
  RecordingOwner owner_;
  CSelectedPrims selection_{&owner_};
  const THilightPrimInfo chain_{1, prim_kind::Chain, 7};
};

TEST_F(SelectedPrimsTest, AddingTellsTheViewUnlessNothingChanged) {
  selection_.Add(chain_, kYellow, true);
  EXPECT_EQ(1, owner_.Redraws);
  EXPECT_EQ(std::vector<int>{1}, owner_.Counts);
  selection_.Add(chain_, kYellow, true);
  EXPECT_EQ(1, owner_.Redraws);
  EXPECT_EQ(std::vector<int>{1}, owner_.Counts);
  // Another colour: still one entry, now in that colour.
  selection_.Add(chain_, kPink, true);
  EXPECT_EQ(2, owner_.Redraws);
  EXPECT_EQ((std::vector<int>{1, 1}), owner_.Counts);
  ASSERT_NE(nullptr, selection_.Find(chain_));
  EXPECT_EQ(kPink, selection_.Find(chain_)->Color);
}

TEST_F(SelectedPrimsTest, KeepFalseLeavesOnlyTheNewEntry) {
  selection_.Add({1, prim_kind::Polygon, 3}, kYellow, true);
  selection_.Add({2, prim_kind::Polygon, 3}, kYellow, true);
  selection_.Add(chain_, kYellow, false);
  EXPECT_EQ(1, selection_.Count());
  EXPECT_TRUE(selection_.IsSelected(chain_));
  EXPECT_EQ(1, owner_.Counts.back());
  // Replacing the one entry by itself in its own colour still clears and reports.
  selection_.Add(chain_, kYellow, false);
  EXPECT_EQ(4, owner_.Redraws);
}

TEST_F(SelectedPrimsTest, RemoveAndClearRedrawByTheirRules) {
  selection_.Add(chain_, kYellow, true);
  selection_.Remove({1, prim_kind::Chain, 8});
  EXPECT_EQ(2, owner_.Redraws);
  EXPECT_EQ((std::vector<int>{1, 1}), owner_.Counts);
  selection_.bAutoRedraw = false;
  selection_.Add({1, prim_kind::Chain, 9}, kYellow, true);
  selection_.Remove(chain_);
  EXPECT_EQ(2, owner_.Redraws);
  EXPECT_EQ((std::vector<int>{1, 1, 2, 1}), owner_.Counts);
  selection_.Clear();
  EXPECT_EQ(3, owner_.Redraws);
  EXPECT_EQ(0, owner_.Counts.back());
  EXPECT_TRUE(selection_.Empty());
}

// A mark shows where a primitive is: drawn in its colour, yet neither counted nor iterated, and
// another mark takes its place; a selected primitive is drawn as selected.
TEST_F(SelectedPrimsTest, AMarkIsDrawnButIsNoPartOfTheSelection) {
  const THilightPrimInfo polygon{1, prim_kind::Polygon, 3}, other{1, prim_kind::Polygon, 4};
  EXPECT_TRUE(selection_.NothingDrawn());
  selection_.Mark(polygon, kYellow);
  EXPECT_EQ(1, owner_.Redraws);
  EXPECT_TRUE(owner_.Counts.empty()) << "the count is the selection's";
  EXPECT_TRUE(selection_.Empty());
  EXPECT_EQ(0, selection_.Count());
  EXPECT_FALSE(selection_.IsSelected(polygon));
  EXPECT_EQ(selection_.begin(), selection_.end());
  EXPECT_FALSE(selection_.NothingDrawn());
  ASSERT_NE(nullptr, selection_.Drawn(polygon));
  EXPECT_EQ(kYellow, selection_.Drawn(polygon)->Color);
  selection_.Mark(polygon, kYellow);
  EXPECT_EQ(1, owner_.Redraws) << "the same mark again changes nothing";

  selection_.Add(chain_, kPink, true);
  selection_.Add(polygon, kPink, true);
  EXPECT_EQ(2, selection_.Count());
  EXPECT_EQ(kPink, selection_.Drawn(polygon)->Color) << "drawn as selected";
  selection_.Mark(other, kYellow);
  EXPECT_EQ(2, selection_.Count());
  EXPECT_EQ(nullptr, selection_.Drawn({1, prim_kind::Polygon, 5}));
  EXPECT_EQ(kYellow, selection_.Drawn(other)->Color);
  selection_.Remove(polygon);
  EXPECT_EQ(nullptr, selection_.Drawn(polygon)) << "the mark went to the other polygon";
  selection_.Clear();
  EXPECT_TRUE(selection_.NothingDrawn()) << "a cleared view shows nothing";
}

TEST_F(SelectedPrimsTest, EntriesAreLayerKindAndInfo) {
  struct Case {
    THilightPrimInfo other;
    bool same;
  };
  const Case cases[] = {
      {{1, prim_kind::Chain, 7, kPink}, true},
      {{2, prim_kind::Chain, 7}, false},
      {{1, prim_kind::Polygon, 7}, false},
      {{1, prim_kind::Chain, 8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.other.LayerId << " " << c.other.Kind << " " << c.other.Info);
    CSelectedPrims selection(&owner_);
    selection.Add(chain_, kYellow, true);
    selection.Add(c.other, c.other.Color, true);
    EXPECT_EQ(c.same ? 1 : 2, selection.Count());
    EXPECT_EQ(c.same, chain_ == c.other);
  }
}

TEST(PrimHash, ShiftsLayerAndKindAndWraps) {
  EXPECT_EQ(0x32000007u, PrimHash({1, prim_kind::Polygon, 7}));
  // 128 << 25 and 16 << 28 leave 32 bits: both hash as the Info alone.
  EXPECT_EQ(PrimHash({0, 0, 5}), PrimHash({128, 0, 5}));
  EXPECT_EQ(PrimHash({0, 0, 5}), PrimHash({0, 16, 5}));
  EXPECT_EQ(0xFFFFFFFFu, PrimHash({0, 0, -1}));
}

TEST_F(SelectedPrimsTest, AnUnsetRecordRaisesAndChangesNothing) {
  selection_.Add(chain_, kYellow, true);
  const THilightPrimInfo unset;
  const auto raises = [](auto f) {
    try {
      f();
    } catch (const Exception& e) {
      EXPECT_EQ("Primtive's data not set!", e.Message());
      return;
    }
    ADD_FAILURE() << "no exception";
  };
  raises([&] { selection_.Add(unset, kYellow, false); });
  raises([&] { selection_.Remove(unset); });
  raises([&] { selection_.IsSelected(unset); });
  raises([&] { (void)(unset == chain_); });
  // An empty set has nothing to compare with: the record is refused all the same.
  CSelectedPrims empty(&owner_);
  raises([&] { empty.Remove(unset); });
  raises([&] { empty.IsSelected(unset); });
  EXPECT_EQ(1, selection_.Count());
  EXPECT_EQ(1, owner_.Redraws);
  EXPECT_EQ(std::vector<int>{1}, owner_.Counts);
}

TEST_F(SelectedPrimsTest, CopiesHoldEveryEntryWithItsColour) {
  selection_.Add(chain_, kPink, true);
  selection_.Add({1, prim_kind::Polygon, 2}, kYellow, true);
  selection_.bAutoRedraw = false;
  CSelectedPrims copy(selection_);
  selection_.Clear();
  EXPECT_EQ(2, copy.Count());
  EXPECT_EQ(kPink, copy.Find(chain_)->Color);
  EXPECT_FALSE(copy.bAutoRedraw);
  selection_ = copy;
  selection_ = selection_;
  EXPECT_EQ(2, selection_.Count());
  EXPECT_EQ(kYellow, selection_.Find({1, prim_kind::Polygon, 2})->Color);
  // The copy serves the same view.
  const int before = owner_.Redraws;
  copy.Clear();
  EXPECT_EQ(before + 1, owner_.Redraws);
}

class FindPrimitiveByInfoTest : public map_test::MapFixture {};

TEST_F(FindPrimitiveByInfoTest, PositionsTheTableOrSaysWhatIsWrong) {
  MakeLayer(folder_ + "l/");
  map_->AddLayer(3, "Слой", folder_ + "l/");
  map_->Save(folder_);
  map_->Open(folder_, 0);
  TLayer* layer = map_->GetLayer(3);
  ASSERT_NE(nullptr, layer);
  map_test::Made chain{}, polygon{};
  map_test::Fill(*layer, [&](map_test::Maker& m) {
    chain = m.Chain({{10, 10}, {20, 10}});
    polygon = m.Polygon({15, 15});
  });
  for (const map_test::Made& made : {chain, polygon}) {
    TPrimitive* table = FindPrimitiveByInfo({3, made.type, made.info}, *map_);
    EXPECT_EQ(made.type, table->Get_PrimitiveType());
    EXPECT_EQ(made.info, table->Get_Info());
  }
  struct Case {
    THilightPrimInfo record;
    const char* message;
  };
  const Case cases[] = {
      {{}, "Primtive's data not set!"},
      {{4, prim_kind::Chain, chain.info}, "Invalid layer ID"},
      {{3, prim_kind::Raster, chain.info}, "Invalid primtive info"},
      {{3, prim_kind::Chain, chain.info + 1000}, "Invalid primtive info"},
      {{3, prim_kind::Polygon, chain.info + 1000}, "Invalid primtive info"},
  };
  for (const Case& c : cases) {
    try {
      FindPrimitiveByInfo(c.record, *map_);
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(c.message, e.Message());
    }
  }
}

}  // namespace selected_prims_test
