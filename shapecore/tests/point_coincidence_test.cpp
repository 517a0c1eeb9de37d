// The coincidence index of a run against the layer's own search and a brute-force search over
// every point: dense clusters at a millimetre, a centimetre and 0.4 m, points on metre lines, on
// both sides of zero and far from it, points whose extent spans many metres, and points written
// before the index, through it and moved by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "label_fixture.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"

namespace point_coincidence_test {

constexpr double kTolerance = 0.001;
constexpr int kClass = 5, kOther = 6;
constexpr TQuadWindow kBothQuad{-2000, -2000, static_cast<int>(engine_test::X0) + 1000,
                                static_cast<int>(engine_test::Y0) + 1000};

struct Written {
  int info, userIndex;
  TGeoPoint at;
  bool offWindow = false;  // its stored window lies off it
};

// The label tests' map layer in a redaction round the origin and the national grid's corner both.
class PointCoincidenceTest : public label_test::LabelFixture {
protected:
  void SetUp() override {
    LabelFixture::SetUp();
    ASSERT_EQ(kTolerance, layer_->Get_DistanceEps());
    layer_->CancelRedaction();
    layer_->BeginRedaction(kBothQuad, "");
  }

  TPrimitiveGS& Gs() { return *static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint)); }

  // A point written by the engine beside any index.
  void Put(int userIndex, const TGeoPoint& at) {
    const TLocalArray<unsigned int, 0> none;
    int info = 0;
    ASSERT_EQ(0, GS_Generate(&Gs(), &info, userIndex, &at, 1, 1, &none));
    Learn(info);
  }
  void Learn(int info) {
    ASSERT_TRUE(Gs().FindRecord(info));
    const TUPoint p = Gs().Get_Pos();
    for (Written& w : written_)
      if (w.info == info) {
        w = {info, Gs().Get_UserIndex(), {p.x, p.y, Gs().Get_Height()}};
        return;
      }
    written_.push_back({info, Gs().Get_UserIndex(), {p.x, p.y, Gs().Get_Height()}});
  }
  // Widens the stored window of the point to a square of that half side round it.
  void Widen(int info, double half) {
    ASSERT_TRUE(Gs().FindRecord(info));
    const TUPoint p = Gs().Get_Pos();
    TLocalArray<PlanePnt_st, 0> outline;
    outline.Add({p.x - half, p.y - half});
    outline.Add({p.x + half, p.y + half});
    Gs().ModifyRecord();
    GS_SetExtent(&Gs(), &outline);
    Gs().PostRecord(true, true);
  }

  // Sets the stored window of the point to a square of a metre that lies 2 m off it: the layer's
  // search finds such a point where its window is, not where it stands.
  void Displace(int info) {
    ASSERT_TRUE(Gs().FindRecord(info));
    const TUPoint p = Gs().Get_Pos();
    TLocalArray<PlanePnt_st, 0> outline;
    outline.Add({p.x + 2, p.y + 2});
    outline.Add({p.x + 3, p.y + 3});
    Gs().ModifyRecord();
    GS_SetExtent(&Gs(), &outline);
    Gs().PostRecord(true, true);
    for (Written& w : written_)
      if (w.info == info) w.offWindow = true;
  }

  // The points of the class within the tolerance of p, by the definition, that stand in their
  // windows.
  std::vector<int> Near(int userIndex, const TGeoPoint& p) const {
    std::vector<int> near;
    for (const Written& w : written_)
      if (w.userIndex == userIndex && !w.offWindow &&
          std::sqrt((w.at.x - p.x) * (w.at.x - p.x) + (w.at.y - p.y) * (w.at.y - p.y) +
                    (w.at.h - p.h) * (w.at.h - p.h)) <= kTolerance)
        near.push_back(w.info);
    return near;
  }

  // The index answers every probe round every written point as the layer's search does, and
  // names a point of the brute-force search (none when it finds none).
  void ExpectSameAnswers(TPointCoincidence& index, int& hits) {
    const double offsets[] = {0, kTolerance / 2, kTolerance, 1.5 * kTolerance, -kTolerance * 0.999};
    const std::vector<Written> points = written_;
    // The windows off their points first, so that the index holds them when their points are asked.
    for (const Written& w : points)
      if (w.offWindow)
        for (const int userIndex : {kClass, kOther}) {
          const TGeoPoint p{w.at.x + 2.5, w.at.y + 2.5, w.at.h};
          ASSERT_EQ(GS_FindCoinciding(&Gs(), userIndex, &p), index.Find(userIndex, p));
        }
    for (const Written& w : points)
      for (const double dx : offsets)
        for (const double dy : {0.0, -kTolerance * 0.999, kTolerance * 0.7})
          for (const double dh : {0.0, kTolerance / 2})
            for (const int userIndex : {kClass, kOther}) {
              const TGeoPoint p{w.at.x + dx, w.at.y + dy, w.at.h + dh};
              const int layer = GS_FindCoinciding(&Gs(), userIndex, &p);
              const int found = index.Find(userIndex, p);
              ASSERT_EQ(layer, found)
                  << "at " << p.x << " " << p.y << " " << p.h << " class " << userIndex;
              // An index that reads the squares of this search first.
              TPointCoincidence fresh(Gs());
              ASSERT_EQ(layer, fresh.Find(userIndex, p)) << "at " << p.x << " " << p.y << " first";
              const std::vector<int> near = Near(userIndex, p);
              if (near.empty())
                ASSERT_EQ(0, found);
              else
                ASSERT_NE(near.end(), std::find(near.begin(), near.end(), found));
              hits += found != 0;
            }
  }

  std::vector<Written> written_;
};

TEST_F(PointCoincidenceTest, AnswersAsTheLayersSearchInDenseClusters) {
  struct Cluster {
    const char* what;
    double x, y, step;
  } clusters[] = {
      {"a millimetre grid on the zero lines", 0, 0, 0.001},
      {"a centimetre grid on negative metre lines", -37, -12, 0.01},
      {"0.4 m across metre lines", 123.2, -77.6, 0.4},
      {"a centimetre grid on the national grid", engine_test::X0 + 0.995, engine_test::Y0 - 0.005,
       0.01},
  };
  for (const Cluster& c : clusters) {
    SCOPED_TRACE(c.what);
    written_.clear();
    layer_->CancelRedaction();
    layer_->BeginRedaction(kBothQuad, "");
    // Half the cluster is in the layer before the index opens, one point of every seven of it
    // spanning 30 m and one of every eleven standing off its window; the other half is written
    // through the index, twice each in part.
    constexpr int kSide = 6;
    std::vector<TGeoPoint> cluster;
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j)
        cluster.push_back(
            {c.x + (i - kSide / 2) * c.step, c.y + (j - kSide / 2) * c.step, (i + j) % 3 * 0.0004});
    // Points exactly on metre lines and their corners.
    cluster.push_back({std::floor(c.x), c.y, 0});
    cluster.push_back({c.x, std::floor(c.y), 0});
    cluster.push_back({std::floor(c.x), std::floor(c.y), 0});
    const std::size_t before = cluster.size() / 2;
    for (std::size_t i = 0; i < before; ++i) {
      ASSERT_NO_FATAL_FAILURE(Put(i % 5 == 0 ? kOther : kClass, cluster[i]));
      if (i % 7 == 3) Widen(written_.back().info, 15);
      if (i % 11 == 6) Displace(written_.back().info);
    }
    TPointCoincidence index(Gs());
    int hits = 0;
    for (std::size_t i = before; i < cluster.size(); ++i) {
      const int userIndex = i % 5 == 0 ? kOther : kClass;
      const TLocalArray<unsigned int, 0> none;
      for (int again = 0; again < (i % 3 == 0 ? 2 : 1); ++again) {
        const TGeoPoint at{cluster[i].x + again * kTolerance / 4, cluster[i].y, cluster[i].h};
        const int layerAnswer = GS_FindCoinciding(&Gs(), userIndex, &at);
        int info = 0;
        ASSERT_EQ(0, index.Generate(&info, userIndex, at, 1, 1, &none));
        if (layerAnswer != 0) {
          EXPECT_EQ(layerAnswer, info) << "the point the layer finds is updated";
        }
        ASSERT_NO_FATAL_FAILURE(Learn(info));
      }
    }
    ExpectSameAnswers(index, hits);
    // Moves: a few centimetres, across a metre line, onto another point's place.
    for (std::size_t i = 0; i < written_.size(); i += 4) {
      const Written w = written_[i];
      const TGeoPoint to = i % 8 == 0 ? TGeoPoint{std::round(w.at.x) + 0.0, w.at.y + 0.03, w.at.h}
                                      : TGeoPoint{w.at.x + 0.05, w.at.y - 0.5, w.at.h};
      ASSERT_EQ(0, index.SetPrms(w.info, w.userIndex, to, 1, 1));
      ASSERT_NO_FATAL_FAILURE(Learn(w.info));
    }
    ExpectSameAnswers(index, hits);
    EXPECT_GT(hits, static_cast<int>(written_.size())) << "the probes meet points";
  }
}

}  // namespace point_coincidence_test
