// The polygon former on small layers made through the layer database: each case of the ring walk
// (islands, closed chains, dangling and free chains, a marker over a chain end, near-equal turns,
// occupied sides, empty tables) ends with a check of what it formed; the stop cadence, the error
// sink, the per-polygon hook and the surrounding pass follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "formatbank/error_mngr_base.h"
#include "formkit/progress_mngr_base.h"
#include "planemath/plane_geometry.h"
#include "shapecore/chain_polygons.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/tests/geos_area.h"
#include "shapecore/tests/polygon_fixture.h"

namespace polygon_former_test {

using namespace engine_test;

struct TGraphErrorCall {
  int Line, Column, Layer;
  std::string Text;
  int Severity;
};

class RecordingSink : public formatbank::TErrorMngrBase2 {
public:
  void AddSynError(int, int, int, int) override {
    ADD_FAILURE() << "the former reports no syntax error";
  }
  void AddFileError(const std::string&) override {
    ADD_FAILURE() << "the former reports no file error";
  }
  void AddGraphError(int line, int column, int layer, const std::string& text,
                     int severity) override {
    Calls.push_back({line, column, layer, text, severity});
  }
  void AddSemError(int, int, int, const std::string&, int) override {
    ADD_FAILURE() << "the former reports no semantic error";
  }
  std::vector<TGraphErrorCall> Calls;
};

// Records the calls that show the progress; IsStopped answers Stop.
class ScriptedProgress : public TProgressMngrBase {
public:
  void Show() override { Log.push_back("show"); }
  void Hide() override { Log.push_back("hide"); }
  void SetInterval(int a, int b) override {
    Log.push_back("interval " + std::to_string(a) + " " + std::to_string(b));
  }
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override {
    Log.push_back(std::to_string(position));
    return 0;
  }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string&) override {}
  bool IsStopped() override {
    ++Asked;
    return Stop;
  }
  void Pulse() override { ++Pulses; }

  std::vector<std::string> Log;
  bool Stop = false;
  int Asked = 0, Pulses = 0;
};

using geos_area::GeosArea;

class PolygonFormerTest : public PolygonFixture {
protected:
  int Form(const TUWindow& window = kGround) {
    CPolygonFormer former(&progress_, &sink_);
    former.SetPolygonFormed(hook_);
    return former.FormPolygons(layer_->Get_PG(), window);
  }
  int Surround(const TUWindow& window = kGround) {
    return CPolygonFormer(nullptr, nullptr).SetSurroundingPolygons(layer_->Get_PG(), window);
  }

  std::vector<int> RingOf(int polygon) {
    TPrimitivePG* pg = Polygon(polygon);
    return {pg->Get_ChainsPtr(), pg->Get_ChainsPtr() + pg->Get_ChainsCount()};
  }
  double AreaOf(int polygon) { return Polygon(polygon)->Get_Area(); }
  // The chain whose points are exactly these, in either direction.
  int ChainAlong(std::vector<PlanePnt_st> points) {
    for (const TChainRow& c : Chains()) {
      const std::vector<TUPoint> reversed(c.Points.rbegin(), c.Points.rend());
      for (const std::vector<TUPoint>* run : {&c.Points, &reversed})
        if (run->size() == points.size() && std::equal(run->begin(), run->end(), points.begin(),
                                                       [](const TUPoint& a, const PlanePnt_st& b) {
                                                         return SamePoint(a, {b.x, b.y}, 1e-9);
                                                       }))
          return c.Info;
    }
    ADD_FAILURE() << "no chain along the points";
    return 0;
  }
  // Marks the side of the chain that faces the point as held by another polygon.
  void Occupy(int chain, double x, double y, int type = 0) {
    const TChainRow row = Chain(chain);
    const TUPoint a = row.Points[0], b = row.Points[1];
    const bool left = (b.x - a.x) * (Y0 + y - a.y) - (b.y - a.y) * (X0 + x - a.x) > 0;
    ASSERT_EQ(
        0, (left ? CH_SetLeftPG : CH_SetRightPG)(ch_, chain, static_cast<std::uint8_t>(type), 999));
  }

  // Every formed polygon: its outline is closed and runs through the points of its ring, every
  // ring chain names it on one side for its type, and its area is the outline's and positive.
  void ExpectFormedRings() {
    for (int info : PolygonsOf(*layer_, true)) {
      SCOPED_TRACE(testing::Message() << "polygon " << info);
      TPrimitivePG* pg = Polygon(info);
      const int type = pg->Get_PGType();
      const double area = pg->Get_Area();
      const std::vector<int> ring = RingOf(info);
      std::vector<TUPoint> outline(pg->Get_PolygonPointsPtr(),
                                   pg->Get_PolygonPointsPtr() + pg->Get_PolygonPointsCount());
      std::vector<TUPoint> ringPoints;
      for (int chain : ring) {
        const TChainRow row = Chain(chain);
        ringPoints.insert(ringPoints.end(), row.Points.begin(), row.Points.end());
        const TNeighbourPGs sides = ch_->Get_ChainPGneighbours(type);
        EXPECT_TRUE(sides.Left == info || sides.Right == info) << "chain " << chain;
      }
      ASSERT_GE(outline.size(), 4u);
      EXPECT_TRUE(SamePoint(outline.front(), outline.back(), 1e-9));
      for (const TUPoint& p : outline)
        EXPECT_TRUE(std::any_of(ringPoints.begin(), ringPoints.end(),
                                [&](const TUPoint& q) { return SamePoint(p, q, 1e-9); }));
      std::vector<PlanePnt_st> ringOutline;
      for (const TUPoint& p : outline) ringOutline.push_back({p.x, p.y});
      EXPECT_GT(area, 0);
      EXPECT_NEAR(
          area, PlnPolyline_cl::NXMU_Area(static_cast<int>(ringOutline.size()), ringOutline.data()),
          1e-6);
    }
  }

  // A grid of side x side parcels of 10 m at the origin, every grid line one chain before cutting.
  void Grid(int side) {
    for (int v = 0; v <= side; ++v) {
      ASSERT_EQ(0, Gen({P(0, v * 10.0), P(side * 10.0, v * 10.0)}));
      ASSERT_EQ(0, Gen({P(v * 10.0, 0), P(v * 10.0, side * 10.0)}));
    }
  }

  // Each polygon formed, with GEOS's area of its face (a WKT text in metres from the origin).
  struct TFace {
    int Polygon;
    const char* Wkt;
  };
  void ExpectFaceAreas(std::initializer_list<TFace> faces, double tolerance) {
    for (const TFace& f : faces) {
      ASSERT_TRUE(Polygon(f.Polygon)->Get_IsFormed()) << f.Wkt;
      EXPECT_NEAR(GeosArea(f.Wkt), AreaOf(f.Polygon), tolerance) << f.Wkt;
    }
  }

  // A new layer, sink and progress for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
    sink_.Calls.clear();
    progress_ = ScriptedProgress{};
  }

  ScriptedProgress progress_;
  RecordingSink sink_;
  CPolygonFormer::PolygonFormed hook_;
};

TEST_F(PolygonFormerTest, EmptyTables) {
  EXPECT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(progress_.Log.empty());
  const int marker = Marker(5, 5);
  EXPECT_EQ(CPolygonFormer::kFailed, Form());
  EXPECT_FALSE(Polygon(marker)->Get_IsFormed());
  EXPECT_TRUE(progress_.Log.empty());
}

TEST_F(PolygonFormerTest, BlockOfParcels) {
  Block();
  const int a = Marker(5, 5), b = Marker(15, 5), c = Marker(5, 15), d = Marker(15, 15);
  layer_->DirectWrite = 0;
  EXPECT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_EQ(0, layer_->DirectWrite);
  EXPECT_FALSE(layer_->Get_InUpdate());
  for (int p : {a, b, c, d}) {
    EXPECT_NEAR(100, AreaOf(p), 1e-6);
    ASSERT_EQ(4u, RingOf(p).size());
  }
  EXPECT_EQ(RingOf(a)[0], ChainAlong({P(0, 0), P(10, 0)}));
  EXPECT_TRUE(sink_.Calls.empty());
  ASSERT_GE(progress_.Log.size(), 5u);
  EXPECT_EQ((std::vector<std::string>{"interval 0 100", "0", "show"}),
            std::vector<std::string>(progress_.Log.begin(), progress_.Log.begin() + 3));
  ASSERT_GE(progress_.Log.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{"100", "hide"}),
            std::vector<std::string>(progress_.Log.end() - 2, progress_.Log.end()));
  ExpectFormedRings();
}

// Only what lies wholly inside the window is loaded; a node that names a chain left out stops
// every walk through it. A second run leaves formed polygons as they are.
TEST_F(PolygonFormerTest, WindowLimitsTheRunAndFormedPolygonsStay) {
  Block();
  const int lower = Marker(5, 5), upper = Marker(15, 15);
  ASSERT_EQ(CPolygonFormer::kDone, Form({X0 - 1, Y0 - 1, X0 + 21, Y0 + 11}));
  EXPECT_FALSE(Polygon(lower)->Get_IsFormed());
  EXPECT_FALSE(Polygon(upper)->Get_IsFormed());
  EXPECT_EQ(1u, sink_.Calls.size());
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(Polygon(lower)->Get_IsFormed());
  EXPECT_TRUE(Polygon(upper)->Get_IsFormed());
  ExpectFormedRings();
  sink_.Calls.clear();
  const TStored formed = Stored();
  layer_->DirectWrite = 1;
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_EQ(1, layer_->DirectWrite);
  EXPECT_EQ(formed, Stored());
  EXPECT_TRUE(sink_.Calls.empty());
}

TEST_F(PolygonFormerTest, IslandIsSkippedByTheOuterMarkerAndFormedByItsOwn) {
  Square(0, 0, 30);
  Square(10, 10, 10);
  const int outer = Marker(15, 25), island = Marker(15, 15);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_NEAR(900, AreaOf(outer), 1e-6);
  EXPECT_NEAR(100, AreaOf(island), 1e-6);
  ASSERT_EQ(1u, RingOf(island).size());
  EXPECT_EQ(RingOf(island)[0], ChainAlong({P(10, 10), P(20, 10), P(20, 20), P(10, 20), P(10, 10)}));
  ExpectFormedRings();

  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  EXPECT_EQ(outer, Polygon(island)->Get_SurroundPG());
  TPrimitivePG* pg = Polygon(outer);
  ASSERT_EQ(1, pg->Get_NestedPGsCount());
  EXPECT_EQ(island, pg->Get_NestedPGs(0));
  EXPECT_NEAR(800, pg->Get_Area(), 1e-6);
  Chain(RingOf(island)[0]);
  const TNeighbourPGs sides = ch_->Get_ChainPGneighbours(0);
  EXPECT_EQ((std::set<int>{outer, island}), (std::set<int>{sides.Left, sides.Right}));
}

TEST_F(PolygonFormerTest, ClosedChainAloneIsTheRing) {
  Square(0, 0, 20);
  const int marker = Marker(5, 5);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  ASSERT_EQ(1u, RingOf(marker).size());
  EXPECT_NEAR(400, AreaOf(marker), 1e-6);
  ExpectFormedRings();
}

// Nineteen crossings are held below a marker: chains that bound nothing must not take the places.
TEST_F(PolygonFormerTest, DanglingAndIsolatedChainsTakeNoPart) {
  for (bool isolated : {false, true}) {
    SCOPED_TRACE(isolated ? "isolated" : "dangling");
    Fresh();
    Square(0, 0, 40);
    for (int k = 1; k <= 19; ++k) ASSERT_EQ(0, Gen({P(isolated ? 2 : 0, k), P(8, k)}));
    const int marker = Marker(5, 30);
    ASSERT_EQ(CPolygonFormer::kDone, Form());
    EXPECT_TRUE(sink_.Calls.empty());
    EXPECT_NEAR(1600, AreaOf(marker), 1e-6);
    for (int chain : RingOf(marker))
      for (const TUPoint& p : Chain(chain).Points) EXPECT_NE(X0 + 8, p.x) << "chain " << chain;
    ExpectFormedRings();
  }
}

// A diagonal from corner to corner of a parcel: of type 254 it leaves the walk through its nodes
// free and bounds nothing, of type 255 it is not loaded, of type 1 it halves the parcel.
TEST_F(PolygonFormerTest, FreeChainTypes) {
  struct Case {
    int type;
    double area;
  };
  for (const Case c : {Case{254, 100}, Case{255, 100}, Case{1, 50}}) {
    SCOPED_TRACE(c.type);
    Fresh();
    Block();
    ASSERT_EQ(0, Gen({P(0, 0), P(10, 10)}, c.type));
    const int marker = Marker(7, 3);
    ASSERT_EQ(CPolygonFormer::kDone, Form());
    EXPECT_NEAR(c.area, AreaOf(marker), 1e-6);
    EXPECT_TRUE(sink_.Calls.empty());
    ExpectFormedRings();
  }
}

TEST_F(PolygonFormerTest, MarkerTypeAboveEveryChainReportsTheError) {
  Square(0, 0, 20);
  layer_->LID = 7;
  const int marker = Marker(5, 5, 2);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_FALSE(Polygon(marker)->Get_IsFormed());
  ASSERT_EQ(1u, sink_.Calls.size());
  const TGraphErrorCall& e = sink_.Calls[0];
  EXPECT_EQ(0, e.Line);
  EXPECT_EQ(0, e.Column);
  EXPECT_EQ(7, e.Layer);
  EXPECT_EQ("Грешка при формиране на контур", e.Text);
  EXPECT_EQ(2, e.Severity);
  // Without a sink the same run reports nothing and still completes.
  EXPECT_EQ(CPolygonFormer::kDone,
            CPolygonFormer(nullptr, nullptr).FormPolygons(layer_->Get_PG(), kGround));
}

// On the wall between two parcels, exactly above the node where the left parcel's bottom ends: the
// marker moves off the node towards smaller x, and the ray of the inside test then meets the wall.
TEST_F(PolygonFormerTest, MarkerAboveAChainEndFormsTheParcelOnItsLeft) {
  Block();
  const int marker = Marker(10, 5);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(sink_.Calls.empty());
  EXPECT_NEAR(100, AreaOf(marker), 1e-6);
  ASSERT_FALSE(RingOf(marker).empty());
  EXPECT_EQ(RingOf(marker)[0], ChainAlong({P(0, 0), P(10, 0)}));
  ExpectFormedRings();
}

// Two lines that leave a node a hair apart both bound the sliver between them: the walk takes the
// smallest turn whatever its size, and the sliver's marker and the parcel's above it each get their
// own face.
TEST_F(PolygonFormerTest, LinesPartingAtAHairBoundTheSliverBetweenThem) {
  for (const double off : {0.00002, 0.00005, 0.0002}) {
    SCOPED_TRACE(off);
    Fresh();
    const double rise = 900 * std::tan(off);
    ASSERT_EQ(0, Gen({P(0, 0), P(900, 0)}));
    ASSERT_EQ(0, Gen({P(0, 0), P(900, rise)}));
    ASSERT_EQ(0, Gen({P(900, 0), P(900, 100), P(0, 100), P(0, 0)}));
    const int sliver = Marker(450, rise / 4), above = Marker(450, 50);
    ASSERT_EQ(CPolygonFormer::kDone, Form());
    EXPECT_TRUE(sink_.Calls.empty());
    EXPECT_NEAR(900 * rise / 2, AreaOf(sliver), 1e-6);
    EXPECT_NEAR(900 * 100 - 900 * rise / 2, AreaOf(above), 1e-6);
    ExpectFormedRings();
  }
}

// The walk around the lower left parcel arrives at the centre of the block from the west and turns
// south. A chain stored as leaving the centre exactly along the arriving one is no turn at all.
TEST_F(PolygonFormerTest, AChainAlongTheArrivingOneIsNoTurn) {
  constexpr double kPi = 3.141592653589793;
  Block();
  const int marker = Marker(5, 5);
  const int east = ChainAlong({P(10, 10), P(20, 10)});
  const int west = ChainAlong({P(0, 10), P(10, 10)});
  TPrimitiveND* nd = layer_->Get_ND();
  ASSERT_TRUE(nd->FindFirst({X0 + 9, Y0 + 9, X0 + 11, Y0 + 11}, kSearchInside, nullptr));
  double arriving = 0;
  for (int i = 0; i < nd->Get_ChainsCount(); ++i)
    if (nd->Get_Chains(i).Chain == west) arriving = nd->Get_Chains(i).Angle;
  EXPECT_NEAR(kPi, arriving, 1e-12);
  nd->ModifyRecord();
  for (int i = 0; i < nd->Get_ChainsCount(); ++i)
    if (nd->Get_Chains(i).Chain == east) nd->Set_Chains(i, {east, arriving});
  nd->PostRecord(true, true);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  const std::vector<int> ring = RingOf(marker);
  EXPECT_EQ(ring.end(), std::find(ring.begin(), ring.end(), east));
  EXPECT_NEAR(100, AreaOf(marker), 1e-6);
  ExpectFormedRings();
}

// The reason the former gives for a ring lines meet at (x, y) without a node there, and the error
// text it lists: another line crosses the ring, or lines inside it that meet part it.
std::string ReasonAt(const char* format, double x, double y) {
  char text[384];
  std::snprintf(text, sizeof text, format, X0 + x, Y0 + y);
  return text;
}
std::string CrossedRing(double x, double y) {
  return ReasonAt(
      "линия пресича контура в точка (%.3f, %.3f) без възел; пресечете линиите или "
      "поставете маркера другаде",
      x, y);
}
std::string SplitAt(double x, double y) {
  return ReasonAt(
      "линии в контура, които се допират или пресичат без възел, го делят от точка "
      "(%.3f, %.3f); пресечете линиите или поставете маркера другаде",
      x, y);
}

// Lines drawn uncut across each other. A ring that crosses itself (a bow tie of four chains) is
// refused with the place of the crossing.
TEST_F(PolygonFormerTest, RingCrossingItselfIsRefused) {
  for (const auto& line : std::vector<std::vector<PlanePnt_st>>{
           {P(0, 0), P(10, 10)}, {P(10, 10), P(10, 0)}, {P(10, 0), P(0, 10)}, {P(0, 10), P(0, 0)}})
    ASSERT_EQ(0, Gen(line, 1, false));
  layer_->LID = 4;
  const int left = Marker(2, 5), right = Marker(8, 5);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_FALSE(Polygon(left)->Get_IsFormed());
  EXPECT_FALSE(Polygon(right)->Get_IsFormed());
  char text[160];
  std::snprintf(text, sizeof text,
                "Грешка при формиране на контур: линиите се пресичат в точка (%.3f, %.3f)", X0 + 5,
                Y0 + 5);
  ASSERT_EQ(2u, sink_.Calls.size());
  for (const TGraphErrorCall& e : sink_.Calls) {
    EXPECT_EQ(text, e.Text);
    EXPECT_EQ(4, e.Layer);
  }
}

// Two parcels side by side, and a line from the first's upper left corner to the second's lower
// right one drawn over their common border without a node there (as one segment, through a vertex
// on the border, as two lines meeting there, or running along the border a while), or a line with
// both ends outside the parcels that bounds nothing itself: the line cuts
// each parcel in two, so no marker's face is a parcel. Every marker whose walk closes a ring is
// refused with the place the line crosses (where a line runs along the border, either end of that
// run); the walk round the first parcel goes out along that line and back and keeps a simple ring
// of 100 m², which is not the face of its marker either.
TEST_F(PolygonFormerTest, RingCrossedByALineWithoutANodeIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::vector<PlanePnt_st>> lines;
    std::vector<TUPoint> crossings;
  };
  const Case cases[] = {
      {"across", {{P(0, 10), P(20, 0)}}, {{10, 5}}},
      {"through a vertex", {{P(0, 10), P(10, 5), P(20, 0)}}, {{10, 5}}},
      {"two lines meeting on the border", {{P(0, 10), P(10, 5)}, {P(10, 5), P(20, 0)}}, {{10, 5}}},
      {"along the border", {{P(0, 10), P(10, 7), P(10, 3), P(20, 0)}}, {{10, 7}, {10, 3}}},
      {"ending outside both", {{P(5, -3), P(15, 13)}}, {{6.875, 0}, {10, 5}, {13.125, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (double v : {0.0, 10.0}) ASSERT_EQ(0, Gen({P(0, v), P(20, v)}));
    for (double v : {0.0, 10.0, 20.0}) ASSERT_EQ(0, Gen({P(v, 0), P(v, 10)}));
    const std::size_t chains = Chains().size();
    for (const auto& line : c.lines) ASSERT_EQ(0, Gen(line, 1, false));
    // The border stays one chain: nothing was cut where the line meets it.
    ASSERT_EQ(chains + c.lines.size(), Chains().size());
    const std::vector<int> markers{Marker(2, 2), Marker(8, 8), Marker(12, 2), Marker(18, 8)};
    std::map<int, std::string> reasons;
    CPolygonFormer former(nullptr, nullptr);
    former.SetPolygonRefused(
        [&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
    ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kGround));
    std::set<std::string> named;
    for (const TUPoint& at : c.crossings) named.insert(CrossedRing(at.x, at.y));
    for (int m : markers) {
      EXPECT_FALSE(Polygon(m)->Get_IsFormed()) << m << ": " << AreaOf(m) << " m²";
      ASSERT_EQ(1u, reasons.count(m)) << m;
      if (reasons[m] != "около маркера няма затворен контур от линии")
        EXPECT_EQ(1u, named.count(reasons[m])) << m << ": " << reasons[m];
    }
    EXPECT_EQ(1u, named.count(reasons[markers[0]])) << reasons[markers[0]];
  }
}

// Lines that meet a parcel's ring off its nodes and do not pass into its face leave it a face: in
// the right parcel a triangle touches the common border with its corner and a second one runs
// along it with a side; both are islands of the right parcel and only touch the left one from
// outside. Every parcel forms, the right one less the islands once nested.
TEST_F(PolygonFormerTest, LinesTouchingARingOffItsNodesLeaveItsFace) {
  for (double v : {0.0, 10.0}) ASSERT_EQ(0, Gen({P(0, v), P(20, v)}));
  for (double v : {0.0, 10.0, 20.0}) ASSERT_EQ(0, Gen({P(v, 0), P(v, 10)}));
  ASSERT_EQ(0, Gen({P(10, 5), P(15, 3), P(15, 7), P(10, 5)}, 1, false));
  ASSERT_EQ(0, Gen({P(10, 7), P(13, 8), P(10, 9), P(10, 7)}, 1, false));
  const int left = Marker(5, 5), right = Marker(18, 2), corner = Marker(14, 5),
            side = Marker(11, 8);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(sink_.Calls.empty());
  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  for (int island : {corner, side}) EXPECT_EQ(right, Polygon(island)->Get_SurroundPG());
  EXPECT_EQ(0, Polygon(left)->Get_SurroundPG());
  const struct {
    int polygon;
    double area;
  } areas[] = {{left, 100}, {corner, 10}, {side, 3}, {right, 100 - 10 - 3}};
  for (const auto& a : areas) {
    ASSERT_TRUE(Polygon(a.polygon)->Get_IsFormed()) << a.polygon;
    EXPECT_NEAR(a.area, AreaOf(a.polygon), 1e-6) << a.polygon;
  }
}

// A 120 m square with a triangular hole touching its side at (0 20) and a square hole touching the
// triangle at (60 60), drawn as rings or line by line: the walk round the square goes round the
// holes its ring reaches, and the nesting takes off only what the walk did not, so every area is
// GEOS's of its face.
TEST_F(PolygonFormerTest, HolesTouchingTheRingAndEachOtherAreTakenOffOnce) {
  const std::vector<PlanePnt_st> triangle{P(0, 20), P(80, 40), P(40, 80), P(0, 20)};
  const std::vector<PlanePnt_st> square{P(60, 60), P(80, 60), P(80, 80), P(60, 80), P(60, 60)};
  for (const bool byLines : {false, true}) {
    SCOPED_TRACE(byLines ? "line by line" : "rings");
    Fresh();
    Square(0, 0, 120);
    for (const std::vector<PlanePnt_st>* ring : {&triangle, &square}) {
      if (!byLines) {
        ASSERT_EQ(0, Gen(*ring));
        continue;
      }
      for (std::size_t i = 0; i + 1 < ring->size(); ++i)
        ASSERT_EQ(0, Gen({(*ring)[i], (*ring)[i + 1]}));
    }
    const int outer = Marker(100, 20), hole = Marker(40, 47), inner = Marker(70, 70);
    ASSERT_EQ(CPolygonFormer::kDone, Form());
    EXPECT_TRUE(sink_.Calls.empty());
    ExpectFormedRings();
    ASSERT_EQ(CPolygonFormer::kDone, Surround());
    ExpectFaceAreas({{outer,
                      "POLYGON((0 0,120 0,120 120,0 120,0 0),(0 20,80 40,40 80,0 20),"
                      "(60 60,80 60,80 80,60 80,60 60))"},
                     {hole, "POLYGON((0 20,80 40,40 80,0 20))"},
                     {inner, "POLYGON((60 60,80 60,80 80,60 80,60 60))"}},
                    1e-6);
  }
}

// A ring drawn uncut as one line that passes a point of its own twice without a node there: round
// two squares that touch at a corner, the marker's face is one square and the ring's area both,
// so it is refused naming the corner; round a pocket of the outside that touches the outline, the
// ring's area is its face's.
TEST_F(PolygonFormerTest, RingTouchingItselfWithoutANodeIsFormedOnlyRoundAPocket) {
  struct Case {
    const char* name;
    std::vector<PlanePnt_st> ring;
    const char* face;  // empty where the marker is refused
  };
  const Case cases[] = {
      {"two squares",
       {P(0, 0), P(10, 0), P(10, 10), P(20, 10), P(20, 20), P(10, 20), P(10, 10), P(0, 10),
        P(0, 0)},
       ""},
      {"a pocket",
       {P(0, 0), P(20, 0), P(20, 20), P(0, 20), P(0, 10), P(5, 12), P(10, 10), P(5, 8), P(0, 10),
        P(0, 0)},
       "POLYGON((0 0,20 0,20 20,0 20,0 0),(0 10,5 12,10 10,5 8,0 10))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ASSERT_EQ(0, Gen(c.ring, 1, false));
    const int marker = Marker(5, 3);
    std::map<int, std::string> reasons;
    CPolygonFormer former(nullptr, nullptr);
    former.SetPolygonRefused(
        [&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
    ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kGround));
    if (*c.face) {
      EXPECT_TRUE(reasons.empty()) << reasons.begin()->second;
      ExpectFaceAreas({{marker, c.face}}, 1e-6);
      continue;
    }
    EXPECT_FALSE(Polygon(marker)->Get_IsFormed()) << AreaOf(marker) << " m²";
    EXPECT_EQ(SplitAt(10, 10), reasons[marker]);
  }
}

// Two diamonds drawn uncut in a 20 m square, the first touching its left side at (0 10) and the
// second its right side at (20 10), without a node there. Where the diamonds also touch each other
// at (10 10) they part the square into two faces, which the walk round the square cannot tell: its
// markers are refused naming where the diamonds reach the ring, and no area is written. Where the
// diamonds stay apart, the square is one face less the diamonds once nested. The diamonds form
// either way.
TEST_F(PolygonFormerTest, IslandsMeetingEachOtherAndTheRingTwiceWithoutNodesAreRefused) {
  struct Case {
    const char* name;
    std::vector<PlanePnt_st> second;
    bool parted;
  };
  const Case cases[] = {
      {"touching", {P(10, 10), P(15, 5), P(20, 10), P(15, 15), P(10, 10)}, true},
      {"apart", {P(12, 10), P(16, 6), P(20, 10), P(16, 14), P(12, 10)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Square(0, 0, 20);
    ASSERT_EQ(0, Gen({P(0, 10), P(5, 5), P(10, 10), P(5, 15), P(0, 10)}, 1, false));
    ASSERT_EQ(0, Gen(c.second, 1, false));
    const int below = Marker(10, 2), first = Marker(5, 10), second = Marker(16, 10);
    // Apart, the square has one face and one marker.
    const std::vector<int> outers =
        c.parted ? std::vector<int>{below, Marker(10, 18)} : std::vector<int>{below};
    std::map<int, std::string> reasons;
    CPolygonFormer former(nullptr, nullptr);
    former.SetPolygonRefused(
        [&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
    ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kGround));
    ASSERT_EQ(CPolygonFormer::kDone, Surround());
    ExpectFaceAreas({{first, "POLYGON((0 10,5 5,10 10,5 15,0 10))"}}, 1e-6);
    EXPECT_TRUE(Polygon(second)->Get_IsFormed());
    if (!c.parted) EXPECT_TRUE(reasons.empty());
    for (int outer : c.parted ? outers : std::vector<int>{}) {
      EXPECT_FALSE(Polygon(outer)->Get_IsFormed()) << outer << ": " << AreaOf(outer) << " m²";
      ASSERT_EQ(1u, reasons.count(outer));
      const bool left = reasons[outer] == SplitAt(0, 10), right = reasons[outer] == SplitAt(20, 10);
      EXPECT_TRUE(left || right) << reasons[outer];
    }
    if (!c.parted)
      ExpectFaceAreas({{below,
                        "POLYGON((0 0,20 0,20 20,0 20,0 0),(0 10,5 5,10 10,5 15,0 10),"
                        "(12 10,16 6,20 10,16 14,12 10))"}},
                      1e-6);
  }
}

// A closed chain hanging inside the square's corner is listed twice at the corner node: the walk
// passes over both entries and goes on along the square.
TEST_F(PolygonFormerTest, ClosedChainAtANodeIsPassedOver) {
  Square(0, 0, 20);
  ASSERT_EQ(0, Gen({P(20, 20), P(15, 18), P(18, 15), P(20, 20)}, 1, true, true));
  const int loop = ChainAlong({P(20, 20), P(15, 18), P(18, 15), P(20, 20)});
  const int marker = Marker(5, 5);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(sink_.Calls.empty());
  EXPECT_NEAR(400, AreaOf(marker), 1e-6);
  const std::vector<int> ring = RingOf(marker);
  EXPECT_EQ(ring.end(), std::find(ring.begin(), ring.end(), loop));
  ExpectFormedRings();
}

// A spike from the square's side whose tip is the node of a diamond closed there: the walk round
// the square goes up the spike and back, the diamond hanging at its tip, whether the square is
// drawn with its spike as one line or the spike alone, whichever comes first at the tip, and
// whether the walk starts below the spike or on it.
TEST_F(PolygonFormerTest, SpikeToAClosedChainsNodeIsWalkedUpAndBack) {
  const std::vector<PlanePnt_st> diamond{P(40, 50), P(50, 40), P(60, 50), P(50, 60), P(40, 50)};
  for (const bool oneLine : {true, false})
    for (const bool diamondFirst : {true, false})
      for (const double markerY : {20.0, 70.0}) {
        SCOPED_TRACE(testing::Message() << (oneLine ? "one line" : "spike alone") << ", "
                                        << (diamondFirst ? "diamond" : "spike") << " first, "
                                        << "marker at y " << markerY);
        Fresh();
        if (diamondFirst) {
          ASSERT_EQ(0, Gen(diamond));
        }
        if (oneLine) {
          ASSERT_EQ(0, Gen({P(0, 0), P(100, 0), P(100, 100), P(0, 100), P(0, 50), P(40, 50),
                            P(0, 50), P(0, 0)},
                           1, true, true));
        } else {
          Square(0, 0, 100);
          ASSERT_EQ(0, Gen({P(0, 50), P(40, 50)}));
        }
        if (!diamondFirst) {
          ASSERT_EQ(0, Gen(diamond));
        }
        const int outer = Marker(20, markerY), inner = Marker(50, 50);
        std::map<int, std::string> reasons;
        CPolygonFormer former(nullptr, nullptr);
        former.SetPolygonRefused(
            [&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
        ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kGround));
        EXPECT_TRUE(reasons.empty()) << reasons.begin()->second;
        ExpectFormedRings();
        ASSERT_EQ(CPolygonFormer::kDone, Surround());
        EXPECT_EQ(outer, Polygon(inner)->Get_SurroundPG());
        ExpectFaceAreas(
            {{outer, "POLYGON((0 0,100 0,100 100,0 100,0 0),(40 50,50 40,60 50,50 60,40 50))"},
             {inner, "POLYGON((40 50,50 40,60 50,50 60,40 50))"}},
            1e-6);
      }
}

// A line of the marker's type that goes on only as a lower type's line ends inside its face: the
// walk of that type turns back at the node, and the lower type's markers are parted by both.
TEST_F(PolygonFormerTest, LineGoingOnOnlyAsALowerTypeIsWalkedUpAndBackByTheHigher) {
  Square(0, 0, 20, 2);
  ASSERT_EQ(0, Gen({P(0, 10), P(10, 10)}, 2));
  ASSERT_EQ(0, Gen({P(10, 10), P(20, 10)}, 1));
  const int whole = Marker(5, 5, 2), lower = Marker(5, 5, 1), upper = Marker(15, 15, 1);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  EXPECT_TRUE(sink_.Calls.empty());
  ExpectFaceAreas({{whole, "POLYGON((0 0,20 0,20 20,0 20,0 0))"},
                   {lower, "POLYGON((0 0,20 0,20 10,0 10,0 0))"},
                   {upper, "POLYGON((0 10,20 10,20 20,0 20,0 10))"}},
                  1e-6);
  ExpectFormedRings();
}

// A marker is formed whole or not at all: a side already held on any ring chain refuses it.
TEST_F(PolygonFormerTest, OccupiedSideOnAnyRingChainChangesNothing) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "first chain" : "later chain");
    Fresh();
    Block();
    Marker(5, 5);
    Occupy(first ? ChainAlong({P(0, 0), P(10, 0)}) : ChainAlong({P(0, 10), P(10, 10)}), 5, 5);
    const TStored before = Stored();
    ASSERT_EQ(CPolygonFormer::kDone, Form());
    EXPECT_EQ(before, Stored());
    EXPECT_EQ(1u, sink_.Calls.size());
    EXPECT_FALSE(layer_->Get_InUpdate());
  }
}

// A failure of the hook after the rows of its polygon were written under DirectWrite takes them
// back: the polygon stays a marker and no chain names it.
TEST_F(PolygonFormerTest, HookFailureEndsTheRunAndLeavesItsPolygonAsItWas) {
  Block();
  const int a = Marker(5, 5), b = Marker(15, 5);
  int calls = 0;
  std::vector<int> formed;
  hook_ = [&](TPrimitivePG* pg) {
    EXPECT_TRUE(pg->Get_IsFormed());
    if (++calls == 2) throw std::runtime_error("register refused");
    formed.push_back(pg->Get_Info());
  };
  layer_->DirectWrite = 0;
  EXPECT_EQ(CPolygonFormer::kFailed, Form());
  EXPECT_EQ(0, layer_->DirectWrite);
  EXPECT_FALSE(layer_->Get_InUpdate());
  ASSERT_EQ(1u, formed.size());
  EXPECT_EQ(formed, PolygonsOf(*layer_, true));
  const int refused = formed[0] == a ? b : a;
  TPrimitivePG* pg = Polygon(refused);
  EXPECT_EQ(0, pg->Get_ChainsCount());
  EXPECT_EQ(0, pg->Get_Area());
  for (const TChainRow& c : Chains()) {
    Chain(c.Info);
    const TNeighbourPGs sides = ch_->Get_ChainPGneighbours(0);
    EXPECT_NE(refused, sides.Left) << "chain " << c.Info;
    EXPECT_NE(refused, sides.Right) << "chain " << c.Info;
  }
  ASSERT_GE(progress_.Log.size(), 2u);
  EXPECT_EQ((std::vector<std::string>{"100", "hide"}),
            std::vector<std::string>(progress_.Log.end() - 2, progress_.Log.end()));
  ExpectFormedRings();
}

// The stop is asked after the markers 0, 10, 20, ...: pressed while marker 25 is formed, the run
// ends after marker 30.
TEST_F(PolygonFormerTest, StopIsHonouredEveryTenthMarker) {
  Grid(6);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) Marker(c * 10 + 5, r * 10 + 5);
  int calls = 0;
  hook_ = [&](TPrimitivePG*) {
    if (++calls == 26) progress_.Stop = true;
  };
  EXPECT_EQ(CPolygonFormer::kStopped, Form());
  EXPECT_EQ(31, calls);
  EXPECT_EQ(31u, PolygonsOf(*layer_, true).size());
  ASSERT_GE(progress_.Log.size(), 6u);
  const std::vector<std::string> tail(progress_.Log.end() - 6, progress_.Log.end());
  EXPECT_EQ((std::vector<std::string>{"0", "27", "55", "83", "100", "hide"}), tail);
  EXPECT_FALSE(layer_->Get_InUpdate());
  ExpectFormedRings();
}

TEST_F(PolygonFormerTest, StopWhileLoadingFormsNothing) {
  Grid(2);
  Marker(5, 5);
  progress_.Stop = true;
  EXPECT_EQ(CPolygonFormer::kStopped, Form());
  EXPECT_TRUE(PolygonsOf(*layer_, true).empty());
  EXPECT_EQ("hide", progress_.Log.back());
}

TEST_F(PolygonFormerTest, SurroundingPassTakesTheSmallestContainingPolygon) {
  Square(0, 0, 50);
  Square(10, 10, 30);
  Square(20, 20, 10);
  const int outer = Marker(5, 5), middle = Marker(15, 15), inner = Marker(25, 25);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  EXPECT_EQ(0, Polygon(outer)->Get_SurroundPG());
  EXPECT_EQ(outer, Polygon(middle)->Get_SurroundPG());
  EXPECT_EQ(middle, Polygon(inner)->Get_SurroundPG());
}

// Two parcels side by side inside a larger square: each gets the square as its surrounding
// polygon on its free sides, while the chain between them keeps both.
TEST_F(PolygonFormerTest, SurroundingPassFillsOnlyFreeSides) {
  Square(0, 0, 50);
  ASSERT_EQ(0, Gen({P(10, 10), P(30, 10), P(30, 20), P(10, 20), P(10, 10)}));
  ASSERT_EQ(0, Gen({P(20, 10), P(20, 20)}));
  const int outer = Marker(5, 5), left = Marker(15, 15), right = Marker(25, 15);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  EXPECT_EQ(outer, Polygon(left)->Get_SurroundPG());
  EXPECT_EQ(outer, Polygon(right)->Get_SurroundPG());
  const int between = ChainAlong({P(20, 10), P(20, 20)});
  for (int parcel : {left, right})
    for (int chain : RingOf(parcel)) {
      Chain(chain);
      const TNeighbourPGs sides = ch_->Get_ChainPGneighbours(0);
      const std::set<int> expected =
          chain == between ? std::set<int>{left, right} : std::set<int>{parcel, outer};
      EXPECT_EQ(expected, (std::set<int>{sides.Left, sides.Right})) << "chain " << chain;
    }
}

// A parcel in a parcel with an island, the island nested by a first run over the middle parcel
// alone: each keeps its outline less the outlines nested directly in it, whatever order the runs
// took. A parcel whose ring runs along the outer one's, its marker within the outline tolerance of
// that ring, is nested by its ring.
TEST_F(PolygonFormerTest, SurroundingPassLeavesEachPolygonItsOutlineLessTheOutlinesNestedInIt) {
  Square(0, 0, 100);
  Square(20, 20, 60);
  Square(40, 40, 20);
  ASSERT_EQ(0, Gen({P(0.006, 85), P(15, 85), P(15, 95), P(0.006, 95), P(0.006, 85)}));
  const int outer = Marker(10, 10), middle = Marker(30, 30), island = Marker(50, 50),
            edge = Marker(0.009, 90);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  ASSERT_EQ(CPolygonFormer::kDone, Surround({X0 + 15, Y0 + 15, X0 + 85, Y0 + 85}));
  ASSERT_EQ(middle, Polygon(island)->Get_SurroundPG());
  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  EXPECT_EQ(0, Polygon(outer)->Get_SurroundPG());
  EXPECT_EQ(outer, Polygon(middle)->Get_SurroundPG());
  EXPECT_EQ(middle, Polygon(island)->Get_SurroundPG());
  EXPECT_EQ(outer, Polygon(edge)->Get_SurroundPG());
  ExpectFaceAreas(
      {{outer,
        "POLYGON((0 0,100 0,100 100,0 100,0 0),(20 20,80 20,80 80,20 80,20 20),"
        "(0.006 85,15 85,15 95,0.006 95,0.006 85))"},
       {middle, "POLYGON((20 20,80 20,80 80,20 80,20 20),(40 40,60 40,60 60,40 60,40 40))"},
       {island, "POLYGON((40 40,60 40,60 60,40 60,40 40))"},
       {edge, "POLYGON((0.006 85,15 85,15 95,0.006 95,0.006 85))"}},
      1e-3);
}

// Two polygons of one ring and equal area never surround one another; a polygon whose marker is
// on the outline of a larger polygon is nested in it by its ring.
TEST_F(PolygonFormerTest, SurroundingPassEqualAreaAndBoundary) {
  Square(0, 0, 30);
  Square(10, 10, 10);
  const int outer = Marker(5, 5), island = Marker(15, 15), twin = Marker(16, 16);
  ASSERT_EQ(CPolygonFormer::kDone, Form());
  const std::vector<int> ring = RingOf(island);
  const TUWindow window = Polygon(island)->Get_Window();
  PG_SetCHs(Polygon(twin), std::span<const std::int32_t>(ring.data(), ring.size()), AreaOf(island),
            window);
  TPrimitivePG* pg = Polygon(island);
  pg->ModifyRecord();
  pg->Set_Pos({X0, Y0 + 15});
  pg->PostRecord(true, true);
  ASSERT_EQ(CPolygonFormer::kDone, Surround());
  EXPECT_EQ(outer, Polygon(island)->Get_SurroundPG());
  EXPECT_EQ(outer, Polygon(twin)->Get_SurroundPG());
}

}  // namespace polygon_former_test
