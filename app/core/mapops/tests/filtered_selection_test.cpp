// The filter of the filtered selection on primitives of a layer, the rules for limits that are no
// number, and the found set with its browsing.
#include <gtest/gtest.h>

#include "app/core/mapops/filtered_selection.h"
#include "layerstore/tests/map_fixture.h"

namespace filtered_selection_test {

using namespace map_test;

// Builds one layer for each test with a chain, a text, a node and three polygons, and asks the
// selection whether each passes a given filter. Check stores the filter in selection_, puts the
// layer's cursor for that kind on the wanted record and returns the verdict. A primitive that
// passes is also entered in the found set, so one call serves both the filter tests and the
// browsing test. Filter and found set live on in selection_ between calls within a test, and
// CheckPrimitive may itself change the filter's limits.
class FilteredSelectionTest : public MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    layer_ = std::make_unique<TLayer>(MakeLayer(folder_ + "l/").c_str(), 0);
    Fill(*layer_, [&](Maker& m) {
      // Segments of 3, 5 and 9 m.
      chain_ = m.Chain({{0, 0}, {3, 0}, {3, 5}, {12, 5}}).info;
      text_ = m.Text({50, 50}, "надпис").info;
      node_ = m.Node({60, 60}).info;
      // The polygons are written as bare rows, so their area is just what Set_Area stores and
      // their window shrinks to a single point. Their order in polygons_ (50, 100, 200) is the
      // order in which the polygon cases list their verdicts.
      for (double area : {50.0, 100.0, 200.0}) {
        TPrimitivePG* pg = layer_->Get_PG();
        pg->InsertRecord();
        pg->Set_Pos({area, area});
        pg->Set_Area(area);
        pg->Set_Window({area, area, area, area});
        // The number is read before PostRecord, while the cursor still stands on the inserted row.
        polygons_.push_back(pg->Get_Info());
        pg->PostRecord(true, true);
      }
    });
  }
  void TearDown() override {
    // The layer goes before the fixture's own teardown runs; left to the member's destructor, it
    // would go only after it.
    layer_.reset();
    MapFixture::TearDown();
  }

  bool Check(TSelectionFilter filter, int kind, int info) {
    selection_.Filter = filter;
    TPrimitive* p = layer_->Get_Prim(kind);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(p->FindRecord(info));
    return selection_.CheckPrimitive(*p, kLayerId);
  }

  static constexpr int kLayerId = 4;
  std::unique_ptr<TLayer> layer_;
  int chain_ = 0, text_ = 0, node_ = 0;
  std::vector<int> polygons_;
  TFilteredSelection selection_;
};

// Relies on a default filter having chains switched on; only the two length limits are set here.
TSelectionFilter Chains(TFilterLimit shorter, TFilterLimit longer) {
  TSelectionFilter f;
  f.Shorter = shorter;
  f.Longer = longer;
  return f;
}

TSelectionFilter Polygons(TFilterLimit least, TFilterLimit most) {
  TSelectionFilter f;
  // Chains are on by default, so they are switched off to leave polygons as the kind under test.
  f.Chains = false;
  f.Polygons = true;
  f.AreaMin = least;
  f.AreaMax = most;
  return f;
}

TEST_F(FilteredSelectionTest, ChainsBySegmentLength) {
  struct Case {
    TSelectionFilter filter;
    bool passes;
  };
  const TFilterLimit off{};
  // The two limits may be met by different segments: with "4" and "8" the 3 m segment is the
  // shorter one and the 9 m segment the longer. Both comparisons are strict, so "3" and "9" fail.
  // "3,5" is read with a decimal comma, and 3 m lies below it.
  const Case cases[] = {
      {Chains(off, off), true},
      {Chains({true, "4"}, {true, "8"}), true},
      {Chains({true, "3"}, off), false},
      {Chains(off, {true, "9"}), false},
      {Chains({true, "3,5"}, off), true},
      {[] {
         TSelectionFilter f;
         // With its kind switched off the chain fails even though no limit is checked.
         f.Chains = false;
         return f;
       }(),
       false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.passes, Check(c.filter, prim_kind::Chain, chain_)) << c.filter.Shorter.Text.toStdString();
}

TEST_F(FilteredSelectionTest, PolygonsByAreaWithTheLimitsIncluded) {
  struct Case {
    TSelectionFilter filter;
    std::vector<bool> passes;  // areas 50, 100, 200
  };
  const TFilterLimit off{};
  // Unlike the lengths, a limit equal to the area passes: a least area of 100 keeps 100 and 200, a
  // greatest area of 100 keeps 50 and 100.
  const Case cases[] = {
      {Polygons(off, off), {true, true, true}},
      {Polygons({true, "100"}, off), {false, true, true}},
      {Polygons(off, {true, "100"}), {true, true, false}},
      {Polygons({true, "50"}, {true, "200"}), {true, true, true}},
  };
  for (const Case& c : cases)
    for (std::size_t i = 0; i < polygons_.size(); ++i)
      EXPECT_EQ(c.passes[i], Check(c.filter, prim_kind::Polygon, polygons_[i])) << i;
  // A default filter leaves polygons off, so the kind decides before the area matters.
  EXPECT_FALSE(Check(TSelectionFilter{}, prim_kind::Polygon, polygons_[0]));
}

TEST_F(FilteredSelectionTest, ALimitThatIsNoNumberIsResetAndPasses) {
  selection_.Filter = Chains({true, ""}, {true, "100"});
  TPrimitive* ch = layer_->Get_Prim(prim_kind::Chain);
  ASSERT_TRUE(ch->FindRecord(chain_));
  // The short test passes as reset; the long one holds and no segment exceeds 100 m.
  EXPECT_FALSE(selection_.CheckPrimitive(*ch, kLayerId));
  // The reset is written back into the selection's own filter: the text turns into "0" and the
  // check mark goes, while the valid limit beside it stays checked.
  EXPECT_EQ("0", selection_.Filter.Shorter.Text);
  EXPECT_FALSE(selection_.Filter.Shorter.Checked);
  EXPECT_TRUE(selection_.Filter.Longer.Checked);
  // With the failing limit unchecked, only the reset one is left, and the same chain now passes.
  selection_.Filter.Longer.Checked = false;
  EXPECT_TRUE(selection_.CheckPrimitive(*ch, kLayerId));

  selection_.Filter = Polygons({true, "много"}, {true, "60"});
  TPrimitive* pg = layer_->Get_Prim(prim_kind::Polygon);
  ASSERT_TRUE(pg->FindRecord(polygons_[0]));
  EXPECT_TRUE(selection_.CheckPrimitive(*pg, kLayerId));
  // An area limit is reset to an empty text, not to "0" as a length limit is. The polygon of 50
  // passes because 60 still holds as the greatest area.
  EXPECT_TRUE(selection_.Filter.AreaMin.Text.isEmpty());
  EXPECT_FALSE(selection_.Filter.AreaMin.Checked);
  EXPECT_TRUE(selection_.Filter.AreaMax.Checked);
}

TEST_F(FilteredSelectionTest, OtherKindsByTheirBoxes) {
  TSelectionFilter texts;
  texts.Chains = false;
  EXPECT_FALSE(Check(texts, prim_kind::Text, text_));
  texts.Texts = true;
  EXPECT_TRUE(Check(texts, prim_kind::Text, text_));
  TSelectionFilter everything = texts;
  everything.Chains = everything.Polygons = everything.Labels = everything.Symbols = everything.Geosets = true;
  // A node is refused even with all six of these kinds switched on.
  EXPECT_FALSE(Check(everything, prim_kind::Node, node_));
}

TEST(FilterLimit, TypedTexts) {
  struct Case {
    TFilterLimit before;
    const char* typed;
    TFilterLimit after;
  };
  // A number other than zero checks the limit, "-1" included. "0" stays as text but leaves the
  // limit unchecked, and a text such as "3x" or an empty one clears both.
  const Case cases[] = {
      {{false, ""}, "5", {true, "5"}},  {{false, ""}, "0", {false, "0"}}, {{true, "3"}, "-1", {true, "-1"}},
      {{true, "3"}, "3x", {false, ""}}, {{false, "3"}, "", {false, ""}},
  };
  for (const Case& c : cases) {
    TFilterLimit limit = c.before;
    LimitTextChanged(limit, QString::fromUtf8(c.typed));
    EXPECT_EQ(c.after.Checked, limit.Checked) << c.typed;
    EXPECT_EQ(c.after.Text, limit.Text) << c.typed;
  }
}

TEST_F(FilteredSelectionTest, FoundOnceInOrderAndBrowsed) {
  EXPECT_FALSE(selection_.First());
  EXPECT_FALSE(selection_.Last());
  EXPECT_FALSE(selection_.Next());
  EXPECT_FALSE(selection_.Previous());
  EXPECT_FALSE(selection_.Current());
  TSelectionFilter all;
  all.Polygons = true;
  // The polygons are checked in reverse, and the chain last and twice. The set still holds three
  // entries, the chain first and then the polygons in the order they were made.
  for (int info : {polygons_[2], polygons_[0]}) Check(all, prim_kind::Polygon, info);
  Check(all, prim_kind::Chain, chain_);
  Check(all, prim_kind::Chain, chain_);
  // Stops here if entries are missing, since the iterator below is advanced and read without a
  // test for the end.
  ASSERT_EQ(3u, selection_.Found().size());
  auto it = selection_.Found().begin();
  EXPECT_EQ(prim_kind::Chain, it->Kind);
  EXPECT_EQ(polygons_[0], (++it)->Info);
  EXPECT_EQ(polygons_[2], (++it)->Info);
  // With none current, both steps go to the first; the ends stay where they are.
  EXPECT_EQ(chain_, selection_.Next()->Info);
  EXPECT_EQ(chain_, selection_.Previous()->Info);
  EXPECT_EQ(polygons_[0], selection_.Next()->Info);
  EXPECT_EQ(polygons_[2], selection_.Last()->Info);
  EXPECT_EQ(polygons_[2], selection_.Next()->Info);
  EXPECT_EQ(chain_, selection_.First()->Info);
  EXPECT_EQ(chain_, selection_.Previous()->Info);
}

}  // namespace filtered_selection_test
