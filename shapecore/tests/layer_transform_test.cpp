// Vector transformation of a layer on a block of parcels in national grid coordinates: a fitted
// affine matrix moves every vertex to its expected place, the polygons are left unformed to be
// formed again, the selection moves alone, and a refused, failed or stopped run leaves the layer
// as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formkit/progress_mngr_base.h"
#include "layerstore/layer_errors.h"
#include "polygon_fixture.h"
#include "shapecore/engine_errors.h"
#include "shapecore/layer_transform.h"
#include "utils/errors.h"

namespace layer_transform_test {

using namespace engine_test;

// Records the calls; asks to stop at the n-th progress step (0: never).
class ProgressRecord : public TProgressMngrBase {
public:
  explicit ProgressRecord(int stopAt = 0) : stopAt_(stopAt) {}
  void Show() override { calls.push_back("Show"); }
  void Hide() override { calls.push_back("Hide"); }
  void SetInterval(int, int) override {}
  void SetMessage(const std::string& text) override { calls.push_back(text); }
  int SetProgress(int) override { return ++steps_; }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string& text) override { calls.push_back("caption " + text); }
  bool IsStopped() override { return stopAt_ != 0 && steps_ >= stopAt_; }
  void Pulse() override {}
  std::vector<std::string> calls;

private:
  int stopAt_;
  int steps_ = 0;
};

// The known map: a turn of a little over a grad, a scale of 1.0002 and a shift, on the absolute
// coordinates.
PlanePnt_st Expected(const TUPoint& p) {
  return {1.0002 * p.x - 0.0157 * p.y + 70123.25, 0.0157 * p.x + 1.0002 * p.y - 134567.5};
}

class TransformTest : public PolygonFixture {
protected:
  // The parcels formed and committed, so that the run can hold the whole layer.
  void Parcels() {
    Block();
    for (double x : {5.0, 15.0})
      for (double y : {5.0, 15.0}) Formed(x, y);
    loose_ = Marker(50, 50);
    layer_->ApplyRedaction();
  }
  // The matrix fitted to control points of the known map.
  TrMatrix33_cl Fitted() {
    PlanePnt_stArr from, to;
    for (const PlanePnt_st p : {P(0, 0), P(500, 0), P(0, 500), P(500, 500)}) {
      from.Add(p);
      to.Add(Expected({p.x, p.y}));
    }
    TrMatrix33_cl m(1e-9);
    m.NXMU_Aphine(from, to);
    return m;
  }
  std::vector<TChainRow> AllChains() {
    std::vector<TChainRow> rows;
    TFind find;
    for (bool hit = find.FindFirst(ch_, kGround, 0, nullptr); hit; hit = find.FindNext())
      rows.push_back(ReadChainRow(*ch_));
    return rows;
  }
  int loose_ = 0;
};

TEST_F(TransformTest, EveryVertexMovesToWithinAMicrometreAndPolygonsFormAgain) {
  Parcels();
  const std::vector<TChainRow> before = AllChains();
  const std::vector<TNode> nodes = Nodes();
  ProgressRecord progress;
  ASSERT_EQ(0, TransfromLayer(layer_.get(), Fitted(), &progress));
  EXPECT_EQ(0, layer_->DirectWrite);
  EXPECT_FALSE(layer_->Get_InRedaction());
  // The whole ground moved far away: search where it went.
  const TUWindow moved{X0 - 60000, Y0 - 60000, X0 + 300000, Y0 + 300000};
  std::size_t count = 0;
  for (const TChainRow& old : before) {
    ASSERT_TRUE(ch_->FindRecord(old.Info));
    const TChainRow now = ReadChainRow(*ch_);
    ASSERT_EQ(old.Points.size(), now.Points.size());
    for (std::size_t i = 0; i < old.Points.size(); ++i) {
      const PlanePnt_st e = Expected(old.Points[i]);
      EXPECT_NEAR(e.x, now.Points[i].x, 1e-6);
      EXPECT_NEAR(e.y, now.Points[i].y, 1e-6);
    }
    const TUWindow w = ch_->Get_Window();
    EXPECT_LE(w.XMin, now.Points[0].x);
    EXPECT_GE(w.XMax, now.Points[0].x);
    ++count;
  }
  for (bool hit = ch_->FindFirst(moved, 0, nullptr); hit; hit = ch_->FindNext()) --count;
  EXPECT_EQ(0u, count);  // every moved chain is found at its new place
  TPrimitiveND* nd = layer_->Get_ND();
  std::size_t found = 0;
  for (bool hit = nd->FindFirst(moved, 0, nullptr); hit; hit = nd->FindNext()) {
    bool matches = false;
    for (const TNode& n : nodes)
      matches |= SamePoint(nd->Get_Pos(), {Expected(n.At).x, Expected(n.At).y}, 1e-6);
    EXPECT_TRUE(matches);
    ++found;
  }
  EXPECT_EQ(nodes.size(), found);
  ASSERT_EQ(5u, PolygonsOf(*layer_, false, moved).size());
  for (int info : PolygonsOf(*layer_, false, moved)) EXPECT_FALSE(Polygon(info)->Get_IsFormed());
  const PlanePnt_st m = Expected({X0 + 50, Y0 + 50});
  EXPECT_NEAR(m.x, Polygon(loose_)->Get_Pos().x, 1e-6);
  EXPECT_EQ("caption Векторна трансформация", progress.calls.front());
  EXPECT_EQ("Hide", progress.calls.back());
  // Formed again at the moved markers, the same parcels with the area scaled by 1.0002^2 +
  // 0.0157^2.
  layer_->BeginRedaction(TLayer::WindToQuad(moved), "");
  EXPECT_EQ(engine_error::kPartlyDone, PG_QuadForming(layer_->Get_PG(), moved, nullptr, {}));
  const double scale = 1.0002 * 1.0002 + 0.0157 * 0.0157;
  for (int info : PolygonsOf(*layer_, true, moved))
    EXPECT_NEAR(100 * scale, Polygon(info)->Get_Area(), 1e-6);
  EXPECT_EQ(4u, PolygonsOf(*layer_, true, moved).size());
  ExpectTopology(*layer_, moved);
}

TEST_F(TransformTest, ARefusedFailedOrStoppedRunLeavesTheLayerAsItWas) {
  Parcels();
  const TStored before = Stored();
  EXPECT_EQ(1, TransfromLayer(nullptr, Fitted(), nullptr));
  // A redaction of the layer's own holds a quad: the whole layer cannot be taken.
  layer_->BeginRedaction(kQuad, "");
  EXPECT_EQ(layer_error::kRedactionRefused, TransfromLayer(layer_.get(), Fitted(), nullptr));
  layer_->ApplyRedaction();
  EXPECT_EQ(before, Stored());
  for (int stopAt : {3, 20}) {
    SCOPED_TRACE(stopAt);
    ProgressRecord stop(stopAt);
    EXPECT_EQ(Errors::kUserBreakCode, TransfromLayer(layer_.get(), Fitted(), &stop));
    EXPECT_EQ(before, Stored());
    EXPECT_FALSE(layer_->Get_InRedaction());
    EXPECT_EQ(0, layer_->DirectWrite);
    EXPECT_EQ("Hide", stop.calls.back());
  }
}

TEST_F(TransformTest, TheSelectionMovesAloneAndItsChainsMeetTheRest) {
  Parcels();
  // A line of its own, moved by 5 m up onto the middle of the block: it crosses the block's
  // vertical lines there and is cut by them.
  layer_->BeginRedaction(kQuad, "");
  std::vector<std::uint32_t> made;
  ASSERT_EQ(0, Gen({P(-5, 40), P(25, 40)}, 1, true, false, &made));
  ASSERT_EQ(1u, made.size());
  layer_->ApplyRedaction();
  TrMatrix33_cl up(1e-9);
  up.NXMU_Init();
  up.NXMU_Translate(0, -25, true);
  TLocalArray<TPrimInfo, 0> selection;
  selection.Add({0, 1, static_cast<int>(made[0])});
  selection.Add({0, 3, loose_});
  const std::size_t chains = AllChains().size();
  ASSERT_EQ(0, TransfromSelected(layer_.get(), &selection, up, nullptr));
  EXPECT_FALSE(ch_->FindRecord(static_cast<int>(made[0])));
  EXPECT_EQ(chains - 1 + 4 + 3, AllChains().size());  // the line in four, three verticals cut
  EXPECT_NEAR(Y0 + 25, Polygon(loose_)->Get_Pos().y, 1e-9);
  // The parcels not in the selection keep their polygons where the line did not cut them.
  ExpectTopology(*layer_);
}

}  // namespace layer_transform_test
