// Polygon forming on a block of parcels: rings around markers with islands, dangling chains and
// bridges, the sides the rings claim, freeing, the ring limit and undo. A window run must leave
// exactly the rows that forming its markers one by one leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layerstore/find.h"
#include "layerstore/pulse.h"
#include "layerstore/tests/box_index_checks.h"
#include "polygon_fixture.h"
#include "shapecore/cached_forming.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/ring_tracer.h"
#include "shapecore/row_edit.h"
#include "utils/errors.h"

namespace polygon_forming_test {

using namespace engine_test;

class FormingTest : public PolygonFixture {
protected:
  int Form(int info) { return PG_Forming(layer_->Get_PG(), info); }
  // Chains whose side of class 0 holds the polygon.
  int ChainsHolding(int polygon) {
    int n = 0;
    for (const auto& c : Chains()) {
      ch_->FindRecord(c.Info);
      const TNeighbourPGs s = ch_->Get_ChainPGneighbours(0);
      n += (s.Left == polygon) + (s.Right == polygon);
    }
    return n;
  }
  static constexpr TUWindow kRun{X0 - 900, Y0 - 900, X0 + 900, Y0 + 900};
  // Commits the session's rows and opens a new session over the same quad: a run then takes
  // committed rows, kept from its searches, instead of the session's working rows.
  void Commit() {
    const TQuadWindow quad = layer_->Get_RedactionQuad();
    layer_->ApplyRedaction();
    layer_->BeginRedaction(quad, "");
  }
  // A block of four markers run while a chain and a marker change at its first progress report.
  void ExpectAChangeDuringTheRunKept(bool committed);
  TUWindow run_ = kRun;  // of the window runs

  std::vector<int> PolygonsOfRun() {
    TPrimitivePG* pg = layer_->Get_PG();
    std::vector<int> infos;
    TFind find;
    for (bool hit = find.FindFirst(pg, run_, kSearchInside, nullptr); hit; hit = find.FindNext())
      infos.push_back(pg->Get_Info());
    return infos;
  }
  // Those of the polygons that are formed.
  std::vector<int> FormedPolygons(const std::vector<int>& polygons) {
    std::vector<int> formed;
    for (int info : polygons)
      if (Polygon(info)->Get_IsFormed()) formed.push_back(info);
    return formed;
  }
  // The markers of the run window formed one by one, in the run's order, inside one group.
  std::vector<int> FormOneByOne() {
    std::vector<int> codes;
    layer_->BeginUpdate();
    for (int info : PolygonsOfRun()) codes.push_back(Form(info));
    layer_->ApplyUpdate();
    return codes;
  }
  // The rows of the objects themselves, without the images kept for undo.
  TStored Live() {
    TStored rows = Stored();
    std::erase_if(rows, [](const auto& r) { return r[5].starts_with('-'); });
    return rows;
  }

  // Runs the window, then undoes it and forms the same markers one by one: both must leave the
  // same rows and undo must give back the layer as it was. Returns the window run's polygons.
  std::vector<int> ExpectRunMatchesOneByOne(int code) {
    const TStored before = Stored();
    const std::vector<int> polygons = PolygonsOfRun();
    std::vector<int> notified;
    EXPECT_EQ(code, PG_QuadForming(layer_->Get_PG(), run_, nullptr, [&](TPrimitivePG* pg) {
                EXPECT_TRUE(pg->Get_IsFormed());
                notified.push_back(pg->Get_Info());
              }));
    std::vector<int> formed = FormedPolygons(polygons);
    std::ranges::sort(formed);
    std::ranges::sort(notified);
    EXPECT_EQ(formed, notified);
    const TStored run = Live();
    layer_->UndoUpdate();
    EXPECT_EQ(before, Stored());
    const TStored live = Live();
    const std::vector<int> codes = FormOneByOne();
    EXPECT_EQ(code,
              std::ranges::count(codes, 0) == std::ssize(codes) ? 0 : engine_error::kPartlyDone);
    EXPECT_EQ(run, Live());
    layer_->UndoUpdate();
    // Only the objects: a polygon edit refused after its row was taken leaves the image behind.
    EXPECT_EQ(live, Live());
    return formed;
  }
};

TEST_F(FormingTest, BlockWithIslandDanglingChainAndBridge) {
  Block();
  Square(3, 3, 4);                          // island in the lower left parcel
  ASSERT_EQ(0, Gen({P(15, 0), P(15, 5)}));  // dangling into the lower right parcel
  ASSERT_EQ(0, Gen({P(0, 15), P(3, 15)}));  // bridge from the upper left parcel's edge
  Square(3, 13, 4);                         // to a square inside it
  struct Case {
    double x, y, area;
    int chains;
  } cases[] = {
      {1, 1, 100, 4},    // around the island, which it does not touch
      {5, 5, 16, 1},     // the island: a closed single chain
      {12, 8, 100, 5},   // the dangling chain is cut out; the bottom edge is cut at its foot
      {8, 11, 100, 5},   // bridge and square are cut out; the left edge is cut by the bridge
      {5, 15, 16, 2},    // the square, a closed line cut at the bridge's node
      {18, 18, 100, 4},  // a plain parcel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const int pg = Marker(c.x, c.y);
    ASSERT_EQ(0, Form(pg));
    TPrimitivePG* p = Polygon(pg);
    EXPECT_NEAR(c.area, p->Get_Area(), 1e-6);
    EXPECT_NEAR(c.area, p->Get_FullArea(), 1e-6);
    EXPECT_EQ(c.chains, p->Get_ChainsCount());
    EXPECT_EQ(c.chains, ChainsHolding(pg));
    const TUWindow w = p->Get_Window();
    EXPECT_LE(w.XMin, X0 + c.x);
    EXPECT_GE(w.XMax, X0 + c.x);
  }
}

TEST_F(FormingTest, ASideAlreadyTakenIsNotClaimedAgain) {
  Block();
  const int a = Marker(1, 1), b = Marker(2, 2);
  ASSERT_EQ(0, Form(a));
  EXPECT_EQ(engine_error::kFailed, Form(b));  // reported, not swallowed
  EXPECT_FALSE(Polygon(b)->Get_IsFormed());
  EXPECT_EQ(0, Form(a));  // formed already: nothing changes
  EXPECT_EQ(4, ChainsHolding(a));
  EXPECT_EQ(1, Form(987654));
}

TEST_F(FormingTest, ChainTypesOutsideTheClassNeverBound) {
  Square(0, 0, 10, 6);
  EXPECT_EQ(engine_error::kFailed, Form(Marker(5, 5)));
  Square(20, 0, 10, 1);
  EXPECT_EQ(engine_error::kFailed, Form(Marker(25, 5, 2)));
  // Chains keep sides for the polygon types 0 to 5 only: other types have no ring.
  for (int type : {-1, 6}) {
    const int pg = Marker(25, 5, type);
    EXPECT_EQ(engine_error::kFailed, Form(pg));
    EXPECT_FALSE(Polygon(pg)->Get_IsFormed());
  }
  EXPECT_EQ(0, Form(Marker(25, 5, 1)));
}

TEST_F(FormingTest, CuttingABoundaryDissolvesThePolygonAndFreeingClearsItsSides) {
  Block();
  const int a = Marker(1, 1), b = Marker(11, 11);
  ASSERT_EQ(0, Form(a));
  ASSERT_EQ(0, Form(b));
  ASSERT_EQ(0, Gen({P(5, -5), P(5, 5)}));  // cuts the bottom edge of a
  EXPECT_FALSE(Polygon(a)->Get_IsFormed());
  EXPECT_EQ(0, ChainsHolding(a));
  EXPECT_TRUE(Polygon(b)->Get_IsFormed());
  EXPECT_EQ(0, PG_Free(layer_->Get_PG(), b, 0));
  EXPECT_EQ(0, ChainsHolding(b));
  EXPECT_DOUBLE_EQ(0, Polygon(b)->Get_Area());
  EXPECT_EQ(0, PG_Free(layer_->Get_PG(), b, 0));  // unformed: nothing to do
  EXPECT_EQ(engine_error::kFailed, PG_Free(layer_->Get_PG(), 987654, 0));
}

TEST_F(FormingTest, QuadFormingFormsEveryMarkerOfTheWindowAndUndoTakesItBack) {
  Block();
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) Marker(x, y);
  const int outside = Marker(30, 30);
  const auto before = Stored();
  int notified = 0;
  EXPECT_EQ(engine_error::kPartlyDone,
            PG_QuadForming(layer_->Get_PG(), {X0 - 1, Y0 - 1, X0 + 40, Y0 + 40}, nullptr,
                           [&](TPrimitivePG*) { ++notified; }));
  EXPECT_EQ(4, notified);
  EXPECT_FALSE(Polygon(outside)->Get_IsFormed());
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

// Forming and its undo keep the box index the table's in both of its forms, one rectangle per
// object (new layers) and one per row (layers made before), and the search finds each polygon by
// the box it has at the time: its outline once formed, its marker again after undo.
TEST_F(FormingTest, FormingAndUndoKeepTheBoxIndexInEitherForm) {
  Block();
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) Marker(x, y);
  auto expectIndexes = [&] {
    for (const char* table : {"CH", "ND", "PG"})
      EXPECT_EQ(0, layer_test::BoxIndexMismatches(path_, table)) << table;
  };
  auto meeting = [&](const TUWindow& window) {
    std::vector<int> infos;
    TFind find;
    TPrimitivePG* pg = layer_->Get_PG();
    for (bool hit = find.FindFirst(pg, window, 0, nullptr); hit; hit = find.FindNext())
      infos.push_back(pg->Get_Info());
    return infos;
  };
  // Inside the parcel of the marker at (5, 5), away from the marker.
  const TUWindow inParcel{X0 + 1, Y0 + 1, X0 + 2, Y0 + 2};
  for (const bool perRow : {false, true}) {
    SCOPED_TRACE(perRow ? "per row" : "per object");
    // Stored objects, so that forming writes versions of them.
    layer_->ApplyRedaction();
    layer_.reset();
    db::Database::open(path_)->disconnect();
    if (perRow)
      for (const char* table : {"CH", "ND", "PG"}) {  // the box index of a layer made before
        layer_test::DropBoxIndex(folder_ / "tables.sqlite", table);
        db::Database::open(path_)->addBoxIndex(table, {"XMin", "YMin", "XMax", "YMax"});
      }
    layer_ = std::make_unique<TLayer>(path_.c_str(), 0);
    layer_->BeginRedaction(kQuad, "");
    const std::vector<int> corner = meeting({X0 + 4, Y0 + 4, X0 + 6, Y0 + 6});
    ASSERT_EQ(corner.size(), 1u);
    const TStored before = Stored();
    EXPECT_EQ(0, PG_QuadForming(layer_->Get_PG(), {X0 - 1, Y0 - 1, X0 + 40, Y0 + 40}, nullptr, {}));
    expectIndexes();
    EXPECT_EQ(meeting(inParcel), corner);
    layer_->UndoUpdate();
    EXPECT_EQ(before, Stored());
    expectIndexes();
    EXPECT_EQ(meeting(inParcel), std::vector<int>{});
  }
}

struct TRunCase {
  const char* Name;
  void (*Build)(FormingTest&);
  int Code;
  int Formed;
};
void PrintTo(const TRunCase& c, std::ostream* os) { *os << c.Name; }

class WindowRunTest : public FormingTest, public testing::WithParamInterface<TRunCase> {
public:
  // The fixture's helpers for the case builders.
  using FormingTest::Block;
  using FormingTest::Form;
  using FormingTest::Gen;
  using FormingTest::Marker;
  using FormingTest::NodeAt;
  using FormingTest::Nodes;
  using FormingTest::Square;
  void RunOver(const TUWindow& window) { run_ = window; }
  void Recommit(const TQuadWindow& quad) {
    layer_->ApplyRedaction();
    layer_->BeginRedaction(quad, "");
  }
};

const TRunCase kRunCases[] = {
    {"IslandDanglingChainAndBridge",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Block();
       f.Square(3, 3, 4);
       ASSERT_EQ(0, f.Gen({P(15, 0), P(15, 5)}));
       ASSERT_EQ(0, f.Gen({P(0, 15), P(3, 15)}));
       f.Square(3, 13, 4);
       for (auto [x, y] : {std::pair{1.0, 1.0},
                           {5.0, 5.0},
                           {12.0, 8.0},
                           {8.0, 11.0},
                           {5.0, 15.0},
                           {18.0, 18.0},
                           {2.0, 1.5}})
         f.Marker(x, y);
     },
     engine_error::kPartlyDone, 6},  // (2, 1.5) finds the sides of its parcel taken by (1, 1)
    {"EveryParcelOfABlockWithALineThatBoundsNothing",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Block();
       ASSERT_EQ(0, f.Gen({P(10, 10), P(15, 15)}, 254));  // met at the centre node, never taken
       const auto nodes = f.Nodes();
       ASSERT_NE(nullptr, f.NodeAt(nodes, 10, 10));
       ASSERT_EQ(5u, f.NodeAt(nodes, 10, 10)->Chains.size());
       for (double x : {15.0, 5.0})
         for (double y : {5.0, 15.0}) f.Marker(x, y);
     },
     0, 4},
    {"NestedSquaresAndALoneLoop",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Square(0, 0, 30);
       f.Square(10, 10, 10);
       f.Square(50, 0, 10);
       for (auto [x, y] : {std::pair{5.0, 5.0}, {15.0, 15.0}, {55.0, 5.0}, {45.0, 45.0}})
         f.Marker(x, y);
     },
     engine_error::kPartlyDone, 3},
    {"AnIslandBetweenTheMarkerAndItsRing",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Square(0, 0, 30);
       f.Square(10, 10, 10);
       f.Marker(15,
                25);  // the island's top is the nearest start, its loop does not hold the marker
     },
     0, 1},
    {"ARingReachingPastTheWindow",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       // Three of the four sides and their corners lie outside what the run loads at once.
       for (auto [a, b] : {std::pair{P(0, 0), P(100, 0)},
                           {P(100, 0), P(100, 100)},
                           {P(100, 100), P(0, 100)},
                           {P(0, 100), P(0, 0)}})
         ASSERT_EQ(0, f.Gen({a, b}));
       f.Marker(50, 50);
       f.Marker(45, 55);
       f.RunOver({X0 + 40, Y0 + 40, X0 + 60, Y0 + 60});
     },
     engine_error::kPartlyDone, 1},
    {"SidesTakenBeforeTheRun",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Block();
       ASSERT_EQ(0, f.Form(f.Marker(5, 5)));
       for (auto [x, y] : {std::pair{6.0, 6.0}, {15.0, 5.0}, {5.0, 15.0}, {15.0, 15.0}})
         f.Marker(x, y);
     },
     engine_error::kPartlyDone, 4},
    {"PolygonTypesOverOneChain",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Square(0, 0, 10, 6);
       f.Square(20, 0, 10, 1);
       f.Marker(5, 5);
       f.Marker(25, 5, 2);
       f.Marker(26, 6, 1);
       f.Marker(24, 4, 0);
     },
     engine_error::kPartlyDone, 2},
    {"CommittedChainsAndTheQuadEdge",
     [](FormingTest& t) {
       auto& f = static_cast<WindowRunTest&>(t);
       f.Block();
       // The right column's ring runs past the new quad: its polygon may not take that window.
       f.Recommit({static_cast<int>(X0) - 1000, static_cast<int>(Y0) - 1000,
                   static_cast<int>(X0) + 15, static_cast<int>(Y0) + 1000});
       f.Marker(5, 5);
       f.Marker(5, 15);
       f.Marker(14, 5);
     },
     engine_error::kPartlyDone, 2},
};

TEST_P(WindowRunTest, LeavesTheRowsOfFormingOneByOne) {
  GetParam().Build(*this);
  if (HasFatalFailure()) return;
  EXPECT_EQ(GetParam().Formed, std::ssize(ExpectRunMatchesOneByOne(GetParam().Code)));
}

TEST_P(WindowRunTest, LeavesTheRowsOfFormingOneByOneOverCommittedRows) {
  GetParam().Build(*this);
  if (HasFatalFailure()) return;
  Commit();
  EXPECT_EQ(GetParam().Formed, std::ssize(ExpectRunMatchesOneByOne(GetParam().Code)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WindowRunTest, testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Asks to stop at the n-th progress report.
class StopAtProgress : public TPulseReceiver {
public:
  explicit StopAtProgress(int n) : left_(n) {}
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (info && state == psProgress && --left_ == 0) info->Stop = 1;
    return 0;
  }

private:
  int left_;
};
TEST_F(FormingTest, AUserBreakInAWindowRunKeepsNothing) {
  Block();
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) Marker(x, y);
  const TStored before = Stored();
  StopAtProgress stop(3);
  layer_->SetPulseHandle(&stop);
  int notified = 0;
  EXPECT_EQ(Errors::kUserBreakCode,
            PG_QuadForming(layer_->Get_PG(), kRun, nullptr, [&](TPrimitivePG*) { ++notified; }));
  layer_->SetPulseHandle(nullptr);
  EXPECT_EQ(0, notified);
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(0, PG_QuadForming(layer_->Get_PG(), kRun, nullptr, {}));
  EXPECT_EQ(4u, FormedPolygons(PolygonsOfRun()).size());
}

// Changes the class of a chain and of a marker at the first progress report, while the run goes
// on: their rows then are other rows than the ones the run's searches met.
class ChangeRowsAtFirstProgress : public TPulseReceiver {
public:
  ChangeRowsAtFirstProgress(TLayer& layer, int chain, int polygon)
      : layer_(layer), chain_(chain), polygon_(polygon) {}
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (!info || state != psProgress || done_) return 0;
    done_ = true;
    TPrimitiveCH ch(&layer_, true);
    if (ch.FindRecord(chain_)) EditRow(ch, [&] { ch.Set_UserIndex(7); });
    TPolygonCursor pg(&layer_);
    if (pg.pg->FindRecord(polygon_)) EditRow(*pg.pg, [&] { pg.pg->Set_UserIndex(3); });
    return 0;
  }

private:
  TLayer& layer_;
  int chain_, polygon_;
  bool done_ = false;
};
// A chain and a marker changed at the first progress report keep the change and get their sides;
// over committed rows the run's kept rows are then not as the tables hold them.
void FormingTest::ExpectAChangeDuringTheRunKept(bool committed) {
  Block();
  std::vector<int> markers;
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) markers.push_back(Marker(x, y));
  if (committed) Commit();
  // The edge between the two lower parcels.
  TFind find;
  ASSERT_TRUE(find.FindFirst(ch_, {X0 + 9.9, Y0 + 4, X0 + 10.1, Y0 + 6}, 0, nullptr));
  const int edge = ch_->Get_Info();
  const TStored before = Stored();
  ChangeRowsAtFirstProgress change(*layer_, edge, markers[0]);
  layer_->SetPulseHandle(&change);
  EXPECT_EQ(0, PG_QuadForming(layer_->Get_PG(), kRun, nullptr, {}));
  layer_->SetPulseHandle(nullptr);
  ASSERT_TRUE(ch_->FindRecord(edge));
  EXPECT_EQ(7, ch_->Get_UserIndex());
  const TNeighbourPGs sides = ch_->Get_ChainPGneighbours(0);
  EXPECT_NE(0, sides.Left);
  EXPECT_NE(0, sides.Right);
  TPrimitivePG* pg = Polygon(markers[0]);
  EXPECT_EQ(3, pg->Get_UserIndex());
  EXPECT_TRUE(pg->Get_IsFormed());
  EXPECT_EQ(4u, FormedPolygons(PolygonsOfRun()).size());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

TEST_F(FormingTest, AWindowRunWritesTheRowsAsAChangeDuringTheRunLeftThem) {
  ExpectAChangeDuringTheRunKept(false);
}

TEST_F(FormingTest, AWindowRunOverCommittedRowsWritesTheRowsAsAChangeDuringTheRunLeftThem) {
  ExpectAChangeDuringTheRunKept(true);
}

// A failure while the rows are written, over committed rows taken without reading them again:
// the run reports it and leaves the layer as it was, also the row whose mark was written already.
TEST_F(FormingTest, AFailureWhileARunWritesLeavesTheCommittedRowsAsTheyWere) {
  Block();
  for (double x : {5.0, 15.0})
    for (double y : {5.0, 15.0}) Marker(x, y);
  Commit();
  const TStored before = Stored();
  int areas = 0;
  layer_->OnPGAreaChanged = [&](int, int, double) {
    if (++areas == 3) engine_error::Throw(engine_error::kMissingRecord);
  };
  EXPECT_EQ(engine_error::kMissingRecord, PG_QuadForming(layer_->Get_PG(), kRun, nullptr, {}));
  layer_->OnPGAreaChanged = nullptr;
  EXPECT_EQ(3, areas);
  EXPECT_FALSE(layer_->Get_InUpdate());
  EXPECT_EQ(before, Stored());
  EXPECT_EQ(0, PG_QuadForming(layer_->Get_PG(), kRun, nullptr, {}));
  EXPECT_EQ(4u, FormedPolygons(PolygonsOfRun()).size());
  ExpectTopology(*layer_);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

// A ring of n chains around the centre, each a two-point chain between nodes on a circle.
class RingLimitTest : public FormingTest {
protected:
  void Ring(int n) {
    layer_->Get_Database()->begin();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n, b = 2 * std::numbers::pi * (i + 1) / n;
      ASSERT_EQ(
          0, Gen({P(500 * std::cos(a), 500 * std::sin(a)), P(500 * std::cos(b), 500 * std::sin(b))},
                 1, false));
    }
    layer_->Get_Database()->commit();
  }

  // Forms the marker at the centre alone and in a window run: both give `code` (the run its own).
  void ExpectLimit(int n, int code) {
    Ring(n);
    if (HasFatalFailure()) return;
    const int pg = Marker(0, 0);
    EXPECT_EQ(code, Form(pg));
    EXPECT_EQ(code == 0 ? n : 0, Polygon(pg)->Get_ChainsCount());
    if (code == 0) layer_->UndoUpdate();
    EXPECT_EQ(code == 0 ? 1u : 0u,
              ExpectRunMatchesOneByOne(code == 0 ? 0 : engine_error::kPartlyDone).size());
  }
};

TEST_F(RingLimitTest, ARingOfMoreThanTheLimitIsAnError) {
  ExpectLimit(kRingLimit + 1, engine_error::kRingTooLong);
}

TEST_F(RingLimitTest, ARingOfTheLimitForms) { ExpectLimit(kRingLimit, 0); }

TEST_F(RingLimitTest, TheSecondFormingReportsTheLimitAndKeepsTheOtherMarkers) {
  Ring(kRingLimit + 1);
  Square(600, 0, 10);
  const int far = Marker(0, 0), near = Marker(605, 5);
  EXPECT_EQ(engine_error::kRingTooLong, PG_QuadFormingNEW(layer_->Get_PG(), &run_));
  EXPECT_FALSE(Polygon(far)->Get_IsFormed());
  EXPECT_TRUE(Polygon(near)->Get_IsFormed());
}

// The second forming on the fixtures of the window runs: the same polygons as the first, except
// where it sees only the chains inside the window, and where it walks a bridge: it keeps the bridge
// and the loop behind it in the ring (walked twice, so the ring's area leaves the loop out) where
// the first cuts them out.
struct TFormedPolygon {
  int Info;
  double Area;
  std::vector<int> Chains;
  bool operator==(const TFormedPolygon&) const = default;
};
void PrintTo(const TFormedPolygon& p, std::ostream* os) {
  *os << p.Info << ": " << p.Area << " m2, " << p.Chains.size() << " chains";
}

TEST_P(WindowRunTest, TheSecondFormingFormsThePolygonsOfTheFirst) {
  GetParam().Build(*this);
  if (HasFatalFailure()) return;
  const auto formed = [&] {
    std::vector<TFormedPolygon> all;
    for (int info : FormedPolygons(PolygonsOfRun())) {
      TPrimitivePG* pg = Polygon(info);
      std::vector<int> chains(pg->Get_ChainsPtr(), pg->Get_ChainsPtr() + pg->Get_ChainsCount());
      std::ranges::sort(chains);
      all.push_back({info, std::round(pg->Get_Area() * 1e6) / 1e6, chains});
    }
    return all;
  };
  const std::string name = GetParam().Name;
  const std::vector<TFormedPolygon> already = formed();
  const TStored before = Stored();
  PG_QuadForming(layer_->Get_PG(), run_, nullptr, {});
  std::vector<TFormedPolygon> first = formed();
  layer_->UndoUpdate();
  ASSERT_EQ(before, Stored());
  if (name == "ARingReachingPastTheWindow") {
    // Every chain of its ring reaches past the window: nothing to walk on.
    EXPECT_EQ(1, PG_QuadFormingNEW(layer_->Get_PG(), &run_));
    EXPECT_EQ(before, Stored());
    return;
  }
  EXPECT_EQ(0, PG_QuadFormingNEW(layer_->Get_PG(), &run_));
  ExpectTopology(*layer_);
  std::vector<TFormedPolygon> second = formed();
  if (name == "IslandDanglingChainAndBridge") {
    // The parcel at (8, 11): its bridge and the 4 m square behind it stay in the ring.
    int parcel = 0;
    for (int info : PolygonsOfRun())
      if (SamePoint(Polygon(info)->Get_Pos(), {X0 + 8, Y0 + 11}, 1e-9)) parcel = info;
    const auto of = [&](std::vector<TFormedPolygon>& v) {
      return std::ranges::find(v, parcel, &TFormedPolygon::Info);
    };
    ASSERT_NE(first.end(), of(first));
    ASSERT_NE(second.end(), of(second));
    EXPECT_DOUBLE_EQ(100, of(first)->Area);
    EXPECT_DOUBLE_EQ(100 - 16, of(second)->Area);
    EXPECT_LT(of(first)->Chains.size(), of(second)->Chains.size());
    first.erase(of(first));
    second.erase(of(second));
  }
  EXPECT_EQ(first, second);
  layer_->UndoUpdate();
  EXPECT_EQ(before, Stored());
}

}  // namespace polygon_forming_test
