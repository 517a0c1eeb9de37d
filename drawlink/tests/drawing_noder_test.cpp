// A drawing noded in memory leaves the rows that chain generation in the layer leaves, line by
// line: the same chains, nodes, texts and points with the same fields, the same refusals with
// their lines. The Infos are compared by their order, since the engine spends Infos on the chains
// it cuts again and the noder does not; the engine also leaves a dead row of each such chain, born
// and dead in the import's session, which the noder never writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "drawlink/dxf_import.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/live_rows.h"
#include "drawlink/tests/read_helpers.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/layer_info_file.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/tests/map_fixture.h"
#include "layerstore/user_objects.h"
#include "platform/db/query.h"
#include "platform/docx/tests/scratch_folder.h"
#include "shapecore/chain_row.h"
#include "shapecore/polygon_former.h"
#include "shapecore/tests/geos_area.h"

namespace drawlink {
namespace drawing_noder_test {

constexpr int kByEngine = 5, kNoded = 6;

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// The entities of a drawing, in the groups of DXF 2000 on layer L.
std::string Line(double x1, double y1, double x2, double y2) {
  return "0\nLINE\n8\nL\n10\n" + Num(x1) + "\n20\n" + Num(y1) + "\n11\n" + Num(x2) + "\n21\n" + Num(y2) + "\n";
}
struct V {
  double x, y, bulge = 0;
};
std::string Poly(const std::vector<V>& vertices, bool closed) {
  std::string s =
      "0\nLWPOLYLINE\n8\nL\n90\n" + std::to_string(vertices.size()) + "\n70\n" + (closed ? "1" : "0") + "\n";
  for (const V& v : vertices) {
    s += "10\n" + Num(v.x) + "\n20\n" + Num(v.y) + "\n";
    if (v.bulge != 0) s += "42\n" + Num(v.bulge) + "\n";
  }
  return s;
}
std::string Square(double x, double y, double side) {
  return Poly({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true);
}
std::string Circle(double x, double y, double r) {
  return "0\nCIRCLE\n8\nL\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(r) + "\n";
}
std::string Arc(double x, double y, double r, double from, double to) {
  return "0\nARC\n8\nL\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n" + Num(r) + "\n50\n" + Num(from) + "\n51\n" +
         Num(to) + "\n";
}
std::string Text(double x, double y, const std::string& text) {
  return "0\nTEXT\n8\nL\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n40\n2\n1\n" + text + "\n";
}
std::string Point(double x, double y) { return "0\nPOINT\n8\nL\n10\n" + Num(x) + "\n20\n" + Num(y) + "\n30\n1\n"; }

struct Drawing {
  const char* name;
  std::string before;  // imported first, by the engine, into both layers
  std::string entities;
  bool intersect = true;
};

void PrintTo(const Drawing& d, std::ostream* out) { *out << d.name; }

std::string Grid(int columns, int rows, double side) {
  std::string s;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      s += Square(10 + c * side, 10 + r * side, side) +
           Text(10 + c * side + side / 2, 10 + r * side + side / 2, std::to_string(r * columns + c));
  return s;
}

// Areas side by side whose borders are zigzags of a vertex every `step`, each area a closed
// polyline drawn with all its borders: every border drawn twice, the same points either way.
// All numbers are divided by `unit`, the metres of the drawing's unit.
std::string Borders(int columns, int rows, double side, double step, double unit = 1) {
  const auto border = [&](double x0, double y0, double x1, double y1) {
    std::vector<V> points;
    const double length = std::hypot(x1 - x0, y1 - y0), nx = (y0 - y1) / length, ny = (x1 - x0) / length;
    const int pieces = std::max(1, static_cast<int>(std::lround(length / step)));
    for (int k = 0; k <= pieces; ++k) {
      const double t = double(k) / pieces, off = k == 0 || k == pieces ? 0 : (k % 2 ? step : -step) / 3;
      points.push_back({(x0 + (x1 - x0) * t + nx * off) / unit, (y0 + (y1 - y0) * t + ny * off) / unit});
    }
    return points;
  };
  std::string s;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const double x = 10 + c * side, y = 10 + r * side;
      // Each border from its lower or left end, whichever area draws it.
      const std::vector<V> bottom = border(x, y, x + side, y), right = border(x + side, y, x + side, y + side),
                           top = border(x, y + side, x + side, y + side), left = border(x, y, x, y + side);
      std::vector<V> outline(bottom.begin(), bottom.end() - 1);
      outline.insert(outline.end(), right.begin(), right.end() - 1);
      outline.insert(outline.end(), top.rbegin(), top.rend() - 1);
      outline.insert(outline.end(), left.rbegin(), left.rend() - 1);
      s += Poly(outline, true) + Text((x + side / 2) / unit, (y + side / 2) / unit, std::to_string(r * columns + c));
    }
  return s;
}

const std::vector<Drawing>& Drawings() {
  static const std::vector<Drawing> drawings{
      {"shared edges", "", Grid(3, 2, 20)},
      {"shared edges drawn the other way", "",
       Square(10, 10, 20) + Poly({{30, 10}, {30, 30}, {50, 30}, {50, 10}}, true) + Line(30, 30, 30, 10)},
      {"crossings", "", Line(0, 0, 100, 100) + Line(0, 100, 100, 0) + Poly({{0, 50}, {100, 50}, {100, 60}}, false)},
      {"crossings left uncut", "", Line(0, 0, 100, 100) + Line(0, 100, 100, 0) + Line(0, 50, 100, 50), false},
      {"touching corners and a tee", "",
       Square(10, 10, 20) + Square(30, 30, 20) + Line(20, 30, 20, 60) + Line(0, 45, 30, 45) + Line(30, 45, 50, 45)},
      {"ends within the tolerance", "",
       Line(10, 10, 50, 10) + Line(50.0004, 10.0003, 50, 40) + Line(10, 10.0008, 10, 40) + Line(10, 40, 50, 40.0002)},
      {"arcs and circles", "",
       Arc(50, 50, 20, 0, 180) + Line(0, 50, 100, 50) + Circle(50, 50, 10) + Square(45, 45, 10) +
           Poly({{0, 0}, {20, 0, 1}, {40, 0}, {40, 20, -0.5}, {0, 20}}, true) + Arc(70, 50, 0.00001, 0, 90)},
      {"an arc meeting a line at its end", "", Arc(0, 0, 30, 0, 90) + Line(30, 0, 60, 0) + Line(0, 30, 0, 60)},
      {"texts and points", "", Text(5, 5, "A-1") + Point(7, 8) + Square(0, 0, 10) + Text(15, 15, "Б") + Point(0, 0)},
      {"refused duplicates", "",
       Square(10, 10, 20) + Line(10, 10, 20, 10) + Line(30, 30, 10, 30) + Square(10, 10, 20) +
           Poly({{10, 10}, {30, 10}, {30, 20}}, false) + Line(0, 0, 40, 40) + Line(40, 40, 0, 0)},
      // The last line cuts the second, then leaves the first line's end along it: refused, and the
      // second is whole again.
      {"refused after a cut", "",
       Line(0, 0, 100, 0) + Line(50, -10, 50, 10) + Line(100, 0.01, 0, 0) +
           Poly({{60, -5}, {0, 0}, {100, 0.01}}, false)},
      {"a line that crosses itself", "",
       Poly({{0, 0}, {40, 40}, {40, 0}, {0, 40}}, false) + Poly({{50, 0}, {90, 40}, {90, 0}, {50, 40}}, true) +
           Line(20, -10, 20, 50)},
      {"a line along a chain and off it", "",
       Line(0, 0, 100, 0) + Poly({{20, 0}, {60, 0}, {60, 30}}, false) + Line(50, -10, 50, 10)},
      {"into a layer that holds chains", Square(10, 10, 20) + Line(0, 0, 100, 0),
       Square(30, 10, 20) + Line(40, -10, 40, 50) + Square(10, 10, 20)},
      {"into a layer whose chains only one line meets", Square(500, 500, 20) + Line(400, 400, 450, 400),
       Grid(2, 2, 20) + Line(420, 390, 420, 410)},
      {"into a layer whose chains lie elsewhere", Square(500, 500, 20) + Line(400, 400, 450, 400),
       Grid(2, 2, 20) + Line(300, 400, 395, 400)},
      {"long borders drawn with each area", "", Borders(3, 3, 400, 10) + Line(0, 250, 1300, 260)},
  };
  return drawings;
}

class NoderFixture : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "000/");
    MakeLayer(folder_ + "001/");
    ASSERT_TRUE(map_->AddLayer(kByEngine, "Двигател", folder_ + "000"));
    ASSERT_TRUE(map_->AddLayer(kNoded, "В паметта", folder_ + "001"));
  }

  DXF_ImportCounts Import(const std::string& entities, int lid, bool noded, bool intersect) {
    const auto file = scratch_ / ("drawing" + std::to_string(files_++) + ".dxf");
    WriteBytes(file, SmallFile(entities, "AC1015"));
    TDXFParser parser(file.string(), nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    TDXFImportExport import(map_.get(), nullptr);
    import.DefaultLID = lid;
    import.DefaultChainIndex = 1;
    import.DefaultTextIndex = 2;
    import.DefaultPointIndex = 3;
    import.SegmentLength = 0.5;
    import.IntersectLines = intersect;
    import.NodeInMemory = noded;
    return import.Import(parser);
  }

  std::vector<std::string> Rows(int lid) { return LiveRows(*map_->GetLayer(lid)); }

  const ScratchFolder scratch_{};
  int files_ = 0;
};

class DrawingNoderTest : public NoderFixture, public ::testing::WithParamInterface<Drawing> {};

TEST_P(DrawingNoderTest, LeavesTheRowsOfTheEngine) {
  const Drawing& d = GetParam();
  const BoxLog boxes;
  if (!d.before.empty()) {
    Import(d.before, kByEngine, false, true);
    Import(d.before, kNoded, false, true);
    ASSERT_EQ(Rows(kByEngine), Rows(kNoded));
  }
  const DXF_ImportCounts engine = Import(d.entities, kByEngine, false, d.intersect);
  const DXF_ImportCounts noded = Import(d.entities, kNoded, true, d.intersect);
  EXPECT_EQ(noded.made, engine.made);
  EXPECT_EQ(noded.refused, engine.refused);
  EXPECT_EQ(noded.warnings, engine.warnings);
  EXPECT_EQ(ImportSummary(noded), ImportSummary(engine));
  EXPECT_EQ(std::vector<double>({noded.drawn.XMin, noded.drawn.YMin, noded.drawn.XMax, noded.drawn.YMax}),
            std::vector<double>({engine.drawn.XMin, engine.drawn.YMin, engine.drawn.XMax, engine.drawn.YMax}));
  const std::vector<std::string> rows = Rows(kNoded);
  EXPECT_EQ(rows, Rows(kByEngine));
  EXPECT_FALSE(rows.empty());
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingNoderTest, ::testing::ValuesIn(Drawings()),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// Chains of a class with labels get them as chain generation makes them, the pieces of a cut
// chain each its own: the noded import leaves the same labels.
TEST_F(NoderFixture, ChainsOfALabelledClassGetTheLabelsOfTheEngine) {
  const TUserObjectPrms classes[] = {{prim_kind::Chain, 1, 0, "1", 0, 0, 1, "с надпис"}};
  map_->OnGenLBString = [](TPrimitive* owner, unsigned char, TUPoint&, unsigned&, unsigned char&, double&,
                           unsigned char&,
                           std::string& text) { text = "class " + std::to_string(owner->Get_UserIndex()); };
  for (const int lid : {20, 21}) {
    const std::string folder = folder_ + std::to_string(lid) + "/";
    MakeLayer(folder, 1, classes);
    ASSERT_TRUE(map_->AddLayer(lid, "С надписи " + std::to_string(lid), folder));
  }
  const BoxLog boxes;
  const std::string drawing = Grid(2, 1, 20) + Line(0, 15, 60, 15);
  Import(drawing, 20, false, true);
  Import(drawing, 21, true, true);
  const std::vector<std::string> rows = Rows(21);
  EXPECT_EQ(rows, Rows(20));
  const auto labels = std::count_if(rows.begin(), rows.end(),
                                    [](const std::string& r) { return r.find("class 1") != std::string::npos; });
  EXPECT_GT(labels, 0);
}

// The import draws its numbers under locks of Layer.bin it keeps for a while: once it is over the
// file names the last number of each kind it wrote, so that two imports one after the other leave
// numbers without gaps, also past many draws under one lock.
TEST_F(NoderFixture, LayerBinNamesTheLastNumbersOfTheImport) {
  const std::string folder = folder_ + "001/";
  for (int run = 0; run < 2; ++run) {
    Import(Grid(9, 8, 10 + run), kNoded, true, true);
    TLayerInfoFile file(folder.c_str());
    for (const auto& [kind, table] :
         {std::pair{prim_kind::Chain, "CH"}, {prim_kind::Node, "ND"}, {prim_kind::Text, "TX"}}) {
      db::Query q(map_->GetLayer(kNoded)->Get_Database(), std::string("SELECT max(Info), count(*) FROM ") + table);
      q.open();
      EXPECT_GT(q.field(1).asInt(), 64) << table;
      EXPECT_EQ(q.field(0).asInt(), q.field(1).asInt()) << table;
      EXPECT_EQ(file.Get_MaxInfo(kind), q.field(0).asInt()) << table;
    }
  }
}

// The rows of a large drawing are written after the walk; a stop then takes back the whole import.
TEST_F(NoderFixture, AStopWhileTheRowsAreWrittenLeavesTheLayerEmpty) {
  const auto file = scratch_ / "large.dxf";
  WriteBytes(file, SmallFile(Grid(20, 10, 10), "AC1015"));
  TDXFParser parser(file.string(), nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  TDXFImportExport import(map_.get(), nullptr);
  import.DefaultLID = kNoded;
  double walked = 0;
  int afterTheWalk = 0;
  import.OnProgress = [&](double increment) { if (walked >= 99.999) return ++afterTheWalk < 2;
  walked += increment;
  return true;
};
const BoxLog boxes;
EXPECT_THROW(import.Import(parser), DXF_ImportStopped);
EXPECT_EQ(afterTheWalk, 2);
EXPECT_THAT(Rows(kNoded), ::testing::ElementsAre());
EXPECT_FALSE(map_->GetLayer(kNoded)->Get_InRedaction());
// And it takes the drawing afterwards, every parcel with its number.
import.OnProgress = nullptr;
EXPECT_EQ(import.Import(parser).made, 400);
}

// A drawing of two layers into two map layers: a stop at the last moment the rows are written
// leaves both as they were, the one written first too.
TEST_F(NoderFixture, AStopWhileTheSecondLayersRowsAreWrittenLeavesBothLayersEmpty) {
  std::string second = Grid(12, 12, 10);
  for (std::size_t at = 0; (at = second.find("\n8\nL\n", at)) != std::string::npos; at += 6) second[at + 3] = 'M';
  const auto file = scratch_ / "two.dxf";
  WriteBytes(file, SmallFile(Grid(12, 12, 10) + second, "AC1015"));
  TDXFParser parser(file.string(), nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  // Runs into two fresh layers, the first DXF layer by default, M by its pair; the post-walk
  // pulses counted, the run stopped at the one given.
  int next = 30;
  const auto run = [&](int stopAt, int& pulses) -> std::pair<int, int> {
    const int first = next++, other = next++;
    for (const int lid : {first, other}) {
      MakeLayer(folder_ + std::to_string(lid) + "/");
      EXPECT_TRUE(map_->AddLayer(lid, "Слой " + std::to_string(lid), folder_ + std::to_string(lid)));
    }
    TReferencesTable pairs(nullptr, false);
    pairs.AddLayer({"M", other, 0, "M"});
    TDXFImportExport import(map_.get(), &pairs);
    import.DefaultLID = first;
    double walked = 0;
    pulses = 0;
    import.OnProgress = [&](double increment) { if (walked < 99.999) return walked += increment, true;
    return ++pulses != stopAt;
  };
  try {
    import.Import(parser);
  } catch (const DXF_ImportStopped&) {
  }
  return {first, other};
};
const BoxLog boxes;
int pulses = 0;
const auto [whole, wholeOther] = run(0, pulses);
ASSERT_FALSE(Rows(whole).empty());
ASSERT_FALSE(Rows(wholeOther).empty());
ASSERT_GE(pulses, 2) << "a pulse for each layer's rows at least";
int stoppedAt = 0;
const auto [first, other] = run(pulses, stoppedAt);
EXPECT_EQ(stoppedAt, pulses);
EXPECT_THAT(Rows(first), ::testing::ElementsAre());
EXPECT_THAT(Rows(other), ::testing::ElementsAre());
}

using geos_area::GeosArea;

// Parcels whose lines meet a spike of no area at its tip, run along part of a border and on past
// its end, or overshoot their corners by less than the tolerance: nothing is refused, noded in
// memory or through the engine, the two leave the same rows, and a marker in each parcel forms the
// polygon of GEOS's area of its ring.
TEST_F(NoderFixture, SharedStretchesAndSmallOvershootsLeaveEveryParcelItsArea) {
  struct Parcel {
    TUPoint marker;
    std::string ring;  // WKT
  };
  const double o = 0.0008;  // under the layer's tolerance of a millimetre
  const struct {
    const char* name;
    std::string drawing;
    std::vector<Parcel> parcels;
  } cases[] = {
      {"a spike of no area cut at its tip",
       Poly({{10, 10}, {30, 10}, {30, 20}, {20, 20}, {20, 40}, {20, 20}, {10, 20}}, true) +
           Poly({{0, 40}, {40, 40}, {40, 60}, {0, 60}}, true),
       {{{15, 15}, "POLYGON((10 10,30 10,30 20,20 20,20 40,20 20,10 20,10 10))"},
        {{20, 50}, "POLYGON((0 40,40 40,40 60,0 60,0 40))"}}},
      {"a border along part of another and past its end",
       Square(0, 0, 10) + Poly({{10, 5}, {20, 5}, {20, 15}, {10, 15}}, true),
       {{{5, 5}, "POLYGON((0 0,10 0,10 10,0 10,0 0))"}, {{15, 10}, "POLYGON((10 5,20 5,20 15,10 15,10 5))"}}},
      {"sides that overshoot their corners by 0.8 mm",
       Line(10 - o, 10, 20 + o, 10) + Line(20, 10 - o, 20, 20 + o) + Line(20 + o, 20, 10 - o, 20) +
           Line(10, 20 + o, 10, 10 - o),
       {{{15, 15}, "POLYGON((10 10,20 10,20 20,10 20,10 10))"}}},
  };
  const BoxLog boxes;
  int next = 60;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<bool, std::vector<std::string>> rows;
    for (const bool noded : {false, true}) {
      SCOPED_TRACE(noded ? "noded" : "by the engine");
      const int lid = next++;
      const std::string folder = folder_ + std::to_string(lid) + "/";
      MakeLayer(folder);
      ASSERT_TRUE(map_->AddLayer(lid, "Слой " + std::to_string(lid), folder));
      const DXF_ImportCounts counts = Import(c.drawing, lid, noded, true);
      EXPECT_EQ(counts.refused, 0);
      EXPECT_THAT(counts.warnings, ::testing::ElementsAre());
      rows[noded] = Rows(lid);
      TLayer& layer = *map_->GetLayer(lid);
      layer.BeginRedaction({-1000000000, -1000000000, 1000000000, 1000000000}, "");
      layer.DirectWrite = 1;
      TPrimitivePG* pg = layer.Get_PG();
      std::vector<int> markers;
      for (const Parcel& parcel : c.parcels) {
        pg->InsertRecord();
        pg->Set_Pos(parcel.marker);
        pg->Set_PGType(1);
        pg->Set_Window({parcel.marker.x, parcel.marker.y, parcel.marker.x, parcel.marker.y});
        pg->PostRecord(true, true);
        markers.push_back(pg->Get_Info());
      }
      EXPECT_EQ(CPolygonFormer(nullptr, nullptr).FormPolygons(pg, {-1e9, -1e9, 1e9, 1e9}), CPolygonFormer::kDone);
      for (std::size_t k = 0; k < markers.size(); ++k) {
        SCOPED_TRACE(c.parcels[k].ring);
        ASSERT_TRUE(pg->FindRecord(markers[k]));
        EXPECT_TRUE(pg->Get_IsFormed());
        EXPECT_NEAR(pg->Get_Area(), GeosArea(c.parcels[k].ring), 1e-6);
      }
      layer.ApplyRedaction();
      layer.DirectWrite = 0;
    }
    EXPECT_EQ(rows[true], rows[false]);
  }
}

// The drawings of other programs the tests keep, with lines cut where they cross and without.
using OtherProgramsNoderTest = NoderFixture;

TEST_F(OtherProgramsNoderTest, LeaveTheRowsOfTheEngine) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"import", "read"})
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRAWLINK_TESTS_DIR) / folder))
      if (entry.path().extension() == ".dxf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u);
  const BoxLog boxes;
  int next = 10;
  for (const auto& file : files) {
    for (const bool intersect : {false, true}) {
      SCOPED_TRACE(file.string() + (intersect ? " cut" : " uncut"));
      std::map<bool, std::pair<std::vector<std::string>, DXF_ImportCounts>> made;
      for (const bool noded : {false, true}) {
        // A fresh layer for each import.
        const int lid = next++;
        const std::string folder = folder_ + std::to_string(lid) + "/";
        MakeLayer(folder);
        ASSERT_TRUE(map_->AddLayer(lid, "Слой " + std::to_string(lid), folder));
        TDXFParser parser(file.string(), nullptr, nullptr, DXF_Notices{});
        parser.FillTree(nullptr, nullptr);
        TDXFImportExport import(map_.get(), nullptr);
        import.DefaultLID = lid;
        import.DefaultChainIndex = 1;
        import.SegmentLength = 0.5;
        import.IntersectLines = intersect;
        import.NodeInMemory = noded;
        made[noded] = {{}, import.Import(parser)};
        made[noded].first = Rows(lid);
      }
      EXPECT_EQ(made[true].first, made[false].first);
      EXPECT_FALSE(made[true].first.empty());
      EXPECT_EQ(made[true].second.made, made[false].second.made);
      EXPECT_EQ(made[true].second.warnings, made[false].second.warnings);
    }
  }
}

// The same drawing written in millimetres, metres and kilometres. The import takes the numbers of
// a drawing as they are and the layer's tolerances stay what they are: the noder's index must find
// the same chains and nodes at any scale. In each unit the noder leaves the rows of the engine and,
// scaled back to metres, the same chains and nodes, and from a marker in each area the same
// polygons with the same areas.
class DrawingUnitsTest : public NoderFixture {
protected:
  static constexpr TUWindow kEverywhere{-1e9, -1e9, 1e9, 1e9};

  // Six areas of 600 m with zigzag borders, two lines across them and one that ends on a vertex
  // of a border, all divided by the metres of the unit.
  static std::string Drawing(double unit) {
    return Borders(3, 2, 600, 60, unit) + Line(0, 450 / unit, 2000 / unit, 520 / unit) +
           Line(333 / unit, 0, 333 / unit, 1300 / unit) + Line(910 / unit, -200 / unit, 910 / unit, 30 / unit);
  }

  int FreshLayer() {
    const int lid = next_++;
    const std::string folder = folder_ + std::to_string(lid) + "/";
    MakeLayer(folder);
    EXPECT_TRUE(map_->AddLayer(lid, "Слой " + std::to_string(lid), folder));
    return lid;
  }

  // A marker at the middle of each area, formed.
  void FormAreas(int lid, double unit) {
    TLayer& layer = *map_->GetLayer(lid);
    layer.BeginRedaction({-1000000000, -1000000000, 1000000000, 1000000000}, "");
    layer.DirectWrite = 1;
    TPrimitivePG* pg = layer.Get_PG();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        const TUPoint p{(310 + c * 600) / unit, (310 + r * 600) / unit};
        pg->InsertRecord();
        pg->Set_Pos(p);
        pg->Set_PGType(1);
        pg->Set_Window({p.x, p.y, p.x, p.y});
        pg->PostRecord(true, true);
      }
    EXPECT_EQ(CPolygonFormer(nullptr, nullptr).FormPolygons(pg, kEverywhere), CPolygonFormer::kDone);
    layer.ApplyRedaction();
    layer.DirectWrite = 0;
  }

  // The layer's chains, nodes and formed polygons, in metres, sorted.
  std::vector<std::string> InMetres(int lid, double unit) {
    TLayer& layer = *map_->GetLayer(lid);
    const auto number = [](double v) {
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", v);
      return std::string(text);
    };
    const auto at = [&](const TUPoint& p) { return " " + number(p.x * unit) + " " + number(p.y * unit); };
    std::vector<std::string> out;
    TPrimitiveCH ch(&layer, true);
    TPrimitiveND nd(&layer, true);
    TPrimitivePG pg(&layer, true);
    TFind find;
    for (bool hit = find.FindFirst(&ch, kEverywhere, 0, nullptr); hit; hit = find.FindNext()) {
      const TChainRow row = ReadChainRow(ch);
      std::string text = "chain " + std::to_string(row.Type) + ":";
      for (const TUPoint& p : row.Points) text += at(p);
      out.push_back(text);
    }
    for (bool hit = find.FindFirst(&nd, kEverywhere, 0, nullptr); hit; hit = find.FindNext()) {
      // A node's directions by their size: the order its chains joined it follows the order of
      // the window searches, by whole units of the quads, which a drawing in kilometres rounds
      // to a few.
      std::vector<double> directions;
      // The record is packed: its angle is copied out, never bound where it lies.
      for (int i = 0; i < nd.Get_ChainsCount(); ++i) {
        const double angle = nd.Get_Chains(i).Angle;
        directions.push_back(angle);
      }
      std::sort(directions.begin(), directions.end());
      std::string text = "node" + at(nd.Get_Pos()) + ":";
      for (const double d : directions) text += " " + number(d);
      out.push_back(text);
    }
    for (bool hit = find.FindFirst(&pg, kEverywhere, 0, nullptr); hit; hit = find.FindNext())
      if (pg.Get_IsFormed())
        out.push_back("polygon of " + std::to_string(pg.Get_ChainsCount()) + " chains, " +
                      number(pg.Get_Area() * unit * unit) + " m2");
    std::sort(out.begin(), out.end());
    return out;
  }

  int next_ = 40;
};

TEST_F(DrawingUnitsTest, LeaveTheSameChainsNodesAndAreasInEveryUnit) {
  const struct {
    const char* name;
    double metres;
  } units[] = {{"metres", 1}, {"millimetres", 0.001}, {"kilometres", 1000}};
  const BoxLog boxes;
  std::vector<std::string> inMetres;
  for (const auto& unit : units) {
    SCOPED_TRACE(unit.name);
    const std::string drawing = Drawing(unit.metres);
    const int engine = FreshLayer(), noded = FreshLayer();
    Import(drawing, engine, false, true);
    Import(drawing, noded, true, true);
    EXPECT_EQ(Rows(noded), Rows(engine));
    FormAreas(noded, unit.metres);
    const std::vector<std::string> made = InMetres(noded, unit.metres);
    const auto polygons = std::count_if(made.begin(), made.end(), [](const std::string& s) { return s[0] == 'p'; });
    EXPECT_EQ(polygons, 6);
    if (inMetres.empty()) inMetres = made;
    EXPECT_EQ(made, inMetres);
  }
}

}  // namespace drawing_noder_test
}  // namespace drawlink
