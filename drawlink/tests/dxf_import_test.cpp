// The DXF import into a fresh map folder: a drawing of ezdxf by a correspondence list, with the
// primitives reported to the map; a failure, a stop and a bad segment length leave the layers as
// they were. Drawings such as other programs write, in every release, land where ezdxf puts them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>

#include "drawlink/dxf_import.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/read_helpers.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/find.h"
#include "layerstore/tests/map_fixture.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/tests/engine_fixture.h"

namespace drawlink {
namespace dxf_import_test {

using ::testing::ElementsAre;

constexpr int kCadastre = 5, kBorders = 3, kMissing = 9;

std::string Num(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", std::abs(d) < 1e-9 ? 0.0 : d);
  return text;
}

class DxfImportTest : public map_test::MapFixture {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "drawlink_read_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "000/");
    MakeLayer(folder_ + "001/");
    ASSERT_TRUE(map_->AddLayer(kCadastre, "Кадастър", folder_ + "000"));
    ASSERT_TRUE(map_->AddLayer(kBorders, "Граници", folder_ + "001"));
    map_->OnGenPrimitive = [this](TPrimitive* p) { reported_.push_back(Describe(p)); };
    table_.AddLayer({"Граници", kBorders, 0, "Граници"});
    table_.SelectedLayer = 0;
    // The yellow line (colour index 2) of the drawing gets class 4.
    table_.AddPrimitive({-1, 0x00FFFF, "жълта линия", kDxfLine, 4}, false);
    // Compared whole: no DXF layer is named so.
    table_.AddLayer({"Сгради", kMissing, 0, "Сгради"});
    parser_ = std::make_unique<TDXFParser>(ReadFixture("r2000.dxf").string(), nullptr, nullptr, DXF_Notices{});
    parser_->FillTree(nullptr, nullptr);
    import_.DefaultLID = kCadastre;
    import_.DefaultChainIndex = 1;
    import_.DefaultTextIndex = 2;
    import_.DefaultPointIndex = 3;
    import_.SegmentLength = 0.5;
  }

  std::string Describe(TPrimitive* p) {
    const int lid = p->Layer->LID;
    std::string s = std::to_string(lid) + " u" + std::to_string(p->Get_UserIndex());
    if (auto* ch = dynamic_cast<TPrimitiveCH*>(p)) {
      const int n = ch->Get_PointsCount();
      const TUPoint a = ch->Get_Points(0), b = ch->Get_Points(n - 1);
      s += " CH " + std::to_string(n) + " " + Num(a.x) + "," + Num(a.y) + " " + Num(b.x) + "," + Num(b.y);
      if (n == 58) s += " mid " + Num(ch->Get_Points(12).x) + "," + Num(ch->Get_Points(12).y);
    } else if (auto* tx = dynamic_cast<TPrimitiveTX*>(p)) {
      s += " TX " + tx->Get_Text() + " " + Num(tx->Get_Pos().x) + "," + Num(tx->Get_Pos().y) + " r" +
           Num(tx->Get_Rot() * 180 / std::numbers::pi);
    } else if (auto* gs = dynamic_cast<TPrimitiveGS*>(p)) {
      s += " GS " + Num(gs->Get_Pos().x) + "," + Num(gs->Get_Pos().y) + " h" + Num(gs->Get_Height());
    }
    return s;
  }

  engine_test::TStored Rows(int lid) { return engine_test::StoredRows(*map_->GetLayer(lid), {"CH", "TX", "GS", "ND"}); }

  std::vector<std::string> reported_;
  TReferencesTable table_{nullptr, false};
  std::unique_ptr<TDXFParser> parser_;
  TDXFImportExport import_{nullptr, &table_};
};

TEST_F(DxfImportTest, DrawingByTheCorrespondenceListWithEveryPrimitiveReported) {
  import_.Map = map_.get();
  const BoxLog boxes;
  const DXF_ImportCounts counts = import_.Import(*parser_);
  // Walked by layer name; the bulged polyline has its arcs in pieces of 0.5 (the first arc's middle
  // at (5, -2.5)); a closed polyline ends at its start; the circle of radius 10 is 126 pieces.
  EXPECT_THAT(reported_,
              ElementsAre("3 u1 CH 58 0,0 0,10 mid 5,-2.5", "3 u4 CH 2 1,2 4,5", "5 u2 TX Улица Витоша 100,200 r30",
                          "5 u2 TX Първи ред Втори голям 110,210 r90", "5 u1 CH 4 20,20 20,20", "5 u1 CH 3 0,0 9,1",
                          "5 u1 CH 127 60,50 60,50", ::testing::StartsWith("5 u1 CH "), "5 u3 GS 7,8 h9"));
  EXPECT_EQ(counts.made, 9);
  EXPECT_EQ(counts.refused, 0);
  EXPECT_EQ(counts.left_out, 1);  // the insert
  EXPECT_THAT(boxes.boxes, ::testing::ElementsAre()) << "the dialog tells the result";
  EXPECT_THAT(ImportSummary(counts), ::testing::Contains("Пропуснати (блокове и други видове): 1"));
  // The box of what was made reaches the second text, which stands farthest up and right.
  EXPECT_EQ(std::vector<double>({counts.drawn.XMax, counts.drawn.YMax}), std::vector<double>({110, 210}));
  // Committed: the rows are there for a map opened afresh.
  EXPECT_FALSE(Rows(kBorders).empty());
  EXPECT_FALSE(map_->GetLayer(kBorders)->Get_InRedaction());
  EXPECT_EQ(map_->GetLayer(kBorders)->DirectWrite, 0);
}

TEST_F(DxfImportTest, FailureStopAndBadSegmentLengthLeaveTheLayersAsTheyWere) {
  import_.Map = map_.get();
  const auto before = std::make_pair(Rows(kCadastre), Rows(kBorders));
  // The history numbers the runs' sessions drew go back with the rows: Layer.bin names them no more.
  const auto historyCounters = [&] {
    return std::make_pair(map_->GetLayer(kCadastre)->Get_InfoFile().Get_HS_MaxInfo(),
                          map_->GetLayer(kBorders)->Get_InfoFile().Get_HS_MaxInfo());
  };
  const auto countersBefore = historyCounters();
  const BoxLog boxes;
  {
    // The last layer of the walk goes to a layer the map lacks: the first two were written by then.
    table_.AddLayer({"Сгради нови", kMissing, 0, "липсващ"});
    TDXFImportExport failing(map_.get(), &table_);
    failing.DefaultLID = kCadastre;
    EXPECT_THROW(
        {
          try {
            failing.Import(*parser_);
          } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Layer not found !");
            throw;
          }
        },
        Exception);
    // Nothing is told of rows taken back: a listener keeping rows of its own for them (the
    // register's row of a geodetic point) would keep them for points that are not there.
    EXPECT_THAT(reported_, ElementsAre());
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  EXPECT_EQ(historyCounters(), countersBefore);
  {
    double walked = 0;
    TDXFImportExport stopped(map_.get(), nullptr);
    stopped.DefaultLID = kCadastre;
    stopped.OnProgress = [&walked](double increment) { return (walked += increment) < 50; };
    EXPECT_THROW(stopped.Import(*parser_), DXF_ImportStopped);
    EXPECT_THAT(reported_, ElementsAre());
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  EXPECT_EQ(historyCounters(), countersBefore);
  for (const double length : {0.0, -1.0}) {
    reported_.clear();
    TDXFImportExport bad(map_.get(), nullptr);
    bad.DefaultLID = kCadastre;
    bad.SegmentLength = length;
    EXPECT_THROW(bad.Import(*parser_), Exception);
    EXPECT_THAT(reported_, ElementsAre());
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  EXPECT_EQ(historyCounters(), countersBefore);
  EXPECT_FALSE(map_->GetLayer(kCadastre)->Get_InRedaction());
  // And the layers take an import afterwards, with the history number a first run draws.
  TDXFImportExport again(map_.get(), nullptr);
  again.DefaultLID = kCadastre;
  EXPECT_EQ(again.Import(*parser_).made, 9);
  EXPECT_EQ(historyCounters().first, countersBefore.first + 1);
}

// Extrusions of zero length give an entity no plane: a block's ends the read with the reader's box
// at its line, an entity's is told and passed over; a tiny one keeps its direction. The import of
// what was read writes only that.
TEST_F(DxfImportTest, ZeroExtrusionsAreToldByLineAndLeaveTheMapAsItWas) {
  // Each file's line lies apart from the others', which the layer would take as the same line.
  const auto line = [](int y) {
    return "0\nLINE\n8\nL\n10\n0\n20\n" + std::to_string(y) + "\n11\n10\n21\n" + std::to_string(y) + "\n";
  };
  const std::string zero = "210\n0\n220\n0\n230\n0\n";
  const std::string noBlocks = "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n";
  const std::string told =
      "Посоката на изтегляне (групи 210, 220, 230) е с нулева дължина\r\nError occured at or near line number ";
  struct Case {
    std::string name, blocks, entities, version, box;
    int made;
  };
  const Case cases[] = {
      {"block", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nA\n10\n0\n20\n0\n" + zero + "0\nENDBLK\n0\nENDSEC\n",
       line(10), "AC1009", "DXF Read Error|" + told, 0},
      {"circle", noBlocks, "0\nCIRCLE\n8\nL\n10\n5\n20\n5\n40\n2\n" + zero + line(20), "AC1009",
       "DXF read error warning|" + told, 1},
      {"lwpolyline", noBlocks, "0\nLWPOLYLINE\n8\nL\n90\n2\n10\n0\n20\n5\n10\n9\n20\n5\n" + zero + line(30), "AC1015",
       "DXF read error warning|" + told, 1},
      {"tiny", noBlocks, "0\nCIRCLE\n8\nL\n10\n5\n20\n5\n40\n2\n230\n1e-300\n" + line(40), "AC1009", "", 2},
  };
  import_.Map = map_.get();
  const ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = SmallFile(c.entities, c.version);
    file.replace(file.find(noBlocks), noBlocks.size(), c.blocks);
    WriteBytes(folder / (c.name + ".dxf"), file);
    const auto before = Rows(kCadastre);
    const BoxLog boxes;
    TDXFParser parser((folder / (c.name + ".dxf")).string(), nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    if (c.box.empty()) {
      EXPECT_THAT(boxes.boxes, ElementsAre());
    } else {
      EXPECT_THAT(boxes.boxes, ElementsAre(::testing::StartsWith(c.box)));
    }
    EXPECT_EQ(import_.Import(parser).made, c.made);
    if (c.made == 0) {
      // The read ended: its box names the file.
      EXPECT_THAT(boxes.boxes,
                  ElementsAre(::testing::EndsWith("\r\n\r\nФайл: " + (folder / (c.name + ".dxf")).string())));
      EXPECT_EQ(Rows(kCadastre), before);
    }
  }
}

// A parcel that cuts a line already imported, refused once the line is cut: the line is back
// whole and nothing of the parcel stays, although rows under direct write have no undo.
TEST_F(DxfImportTest, ARefusedEntityLeavesNothingOfItself) {
  const ScratchFolder folder;
  WriteBytes(folder / "refused.dxf",
             SmallFile("0\nLINE\n8\nL\n10\n0\n20\n0\n11\n1000\n21\n0\n"
                       "0\nLWPOLYLINE\n8\nL\n90\n4\n70\n1\n10\n400\n20\n-50\n10\n600\n20\n-50\n10\n600\n20\n50\n"
                       "10\n400\n20\n50\n",
                       "AC1015"));
  TDXFParser parser((folder / "refused.dxf").string(), nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  import_.Map = map_.get();
  TLayer& layer = *map_->GetLayer(kCadastre);
  bool split = false;
  layer.OnSplitPrimitive = [&split](int, int, int, const int*, int) {
    split = true;
    throw Exception("", engine_error::kFailed);
  };
  const BoxLog boxes;
  const DXF_ImportCounts counts = import_.Import(parser);
  layer.OnSplitPrimitive = nullptr;
  EXPECT_EQ(counts.made, 1) << ::testing::PrintToString(reported_);
  EXPECT_EQ(counts.refused, 1);
  ASSERT_EQ(counts.warnings.size(), 1u);
  EXPECT_THAT(counts.warnings[0], ::testing::MatchesRegex("Ред [0-9]+: POLYLINE не е импортиран: .*"));
  // The line alone, whole from end to end: one chain and its two nodes.
  EXPECT_TRUE(split);
  int chains = 0, nodes = 0;
  for (const auto& row : Rows(kCadastre)) {
    chains += row[0] == "CH";
    nodes += row[0] == "ND";
  }
  EXPECT_EQ(chains, 1);
  EXPECT_EQ(nodes, 2);
  EXPECT_THAT(boxes.boxes, ::testing::ElementsAre());
  EXPECT_THAT(ImportSummary(counts), ::testing::Contains("Отказани: 1"));
}

// One entity as ezdxf reads it: kind, world points, the rest of its line.
struct EzdxfEntity {
  std::string kind;
  std::vector<TUPoint> points;
  std::vector<std::string> extra;
};

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(by, from)) != std::string::npos; from = at + 1)
    parts.push_back(s.substr(from, at - from));
  parts.push_back(s.substr(from));
  return parts;
}

std::vector<EzdxfEntity> EzdxfEntities(const std::filesystem::path& file) {
  std::vector<EzdxfEntity> entities;
  for (const std::string& line : runReader(EZDXF_DUMP_SCRIPT, file)) {
    const auto parts = Split(line, '|');
    if (parts.size() < 5 || parts[0] == "LAYER" || parts[0] == "STYLE") continue;
    EzdxfEntity e{parts[0], {}, {parts.begin() + 4, parts.end()}};
    if (!parts[3].empty())
      for (const std::string& p : Split(parts[3], ';')) {
        const auto xyz = Split(p, ',');
        e.points.push_back({std::stod(xyz[0]), std::stod(xyz[1])});
      }
    entities.push_back(e);
  }
  return entities;
}

double Radius(const EzdxfEntity& e) { return std::stod(e.extra[0].substr(2)); }

bool Near(const TUPoint& a, const TUPoint& b, double eps = 1e-6) { return std::hypot(a.x - b.x, a.y - b.y) <= eps; }

bool SamePoints(const std::vector<TUPoint>& a, std::vector<TUPoint> b) {
  if (a.size() != b.size()) return false;
  const auto same = [&] {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  };
  if (same()) return true;
  std::reverse(b.begin(), b.end());
  return same();
}

class DxfOutsideImportTest : public DxfImportTest, public ::testing::WithParamInterface<std::string> {
protected:
  std::vector<TChainRow> Chains(int lid) {
    std::vector<TChainRow> rows;
    TPrimitiveCH* ch = map_->GetLayer(lid)->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {-1e7, -1e7, 1e7, 1e7}, 0, nullptr); hit; hit = find.FindNext())
      rows.push_back(ReadChainRow(*ch));
    return rows;
  }
};

// Mirrored and tilted entities, parcels side by side, a large arc, texts the code page lacks and
// kinds the import does not take: each placed as ezdxf places it, counted as ezdxf counts it.
TEST_P(DxfOutsideImportTest, LandsWhereEzdxfPutsItAndCountsWhatItLeavesOut) {
  const std::filesystem::path file = std::filesystem::path(DRAWLINK_TESTS_DIR) / "import" / GetParam();
  const auto entities = EzdxfEntities(file);
  ASSERT_FALSE(entities.empty());
  TDXFParser parser(file.string(), nullptr, nullptr, DXF_Notices{});
  parser.FillTree(nullptr, nullptr);
  import_.Map = map_.get();
  const BoxLog boxes;
  const DXF_ImportCounts counts = import_.Import(parser);
  EXPECT_EQ(counts.refused, 0) << ::testing::PrintToString(counts.warnings);
  const std::vector<TChainRow> chains = Chains(kCadastre);
  const auto onCircle = [&](const TUPoint& centre, double r) {
    for (const TChainRow& c : chains) {
      bool all = c.Points.size() > 2;
      for (const TUPoint& p : c.Points) all = all && std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - r) < 1e-6;
      if (all) return &c;
    }
    return static_cast<const TChainRow*>(nullptr);
  };
  std::map<std::string, int> leftOut;
  std::vector<TUPoint> textsAt;
  for (const EzdxfEntity& e : entities) {
    SCOPED_TRACE(e.kind);
    if (e.kind == "CIRCLE" || e.kind == "ARC") {
      const TChainRow* c = onCircle(e.points[0], Radius(e));
      ASSERT_NE(c, nullptr) << Num(e.points[0].x) << "," << Num(e.points[0].y);
      if (e.kind == "CIRCLE") {
        EXPECT_TRUE(Near(c->Points.front(), c->Points.back()));
      }
      // However large the radius, the chain follows the arc within the layer's tolerance (the engine
      // drops vertices nearer than that to the line of their neighbours).
      const TUPoint& centre = e.points[0];
      const double r = Radius(e), pieceSagitta = r - std::sqrt(r * r - 0.25 * 0.25);
      for (std::size_t i = 1; i < c->Points.size(); ++i) {
        const TUPoint middle{(c->Points[i].x + c->Points[i - 1].x) / 2, (c->Points[i].y + c->Points[i - 1].y) / 2};
        EXPECT_LE(r - std::hypot(middle.x - centre.x, middle.y - centre.y), std::max(0.001, pieceSagitta) + 1e-9);
      }
    } else if ((e.kind == "LWPOLYLINE" || e.kind == "POLYLINE") && e.points.front().x < 100) {
      // Polylines of the object's plane: their points in the world, as ezdxf computes them.
      EXPECT_TRUE(
          std::any_of(chains.begin(), chains.end(), [&](const TChainRow& c) { return SamePoints(c.Points, e.points); }))
          << Num(e.points[1].x) << "," << Num(e.points[1].y);
    } else if (e.kind == "TEXT" || e.kind == "MTEXT" || e.kind == "POINT") {
      textsAt.push_back(e.points[0]);
    } else if (e.kind != "LWPOLYLINE" && e.kind != "POLYLINE") {
      ++leftOut[e.kind];
    }
  }
  // The mirrored text at (-2119, 1686) and its baseline turned over with it, 30 degrees becoming 150.
  const std::vector<std::string> expectedTexts = {"5 u2 TX Огледален -2119,1686 r150",
                                                  "5 u2 TX O 20 x 30 m2 200,200 r0", "5 u2 TX ?? Cafe 200,210 r0"};
  for (const std::string& text : expectedTexts) EXPECT_THAT(reported_, ::testing::Contains(text));
  if (GetParam() != "r12.dxf") {
    EXPECT_THAT(reported_, ::testing::Contains("5 u2 TX Първи\nВтори\tред 200,220 r0"));
  }
  // A point lies in world coordinates whatever its extrusion.
  EXPECT_THAT(reported_, ::testing::Contains("5 u3 GS 10,20 h0"));
  for (const TUPoint& at : textsAt)
    EXPECT_TRUE(std::any_of(
        reported_.begin(), reported_.end(),
        [&](const std::string& r) { return r.find(" " + Num(at.x) + "," + Num(at.y) + " ") != std::string::npos; }))
        << Num(at.x) << "," << Num(at.y);
  EXPECT_EQ(counts.left_out_by_kind, leftOut);
  // The three parcels: every edge once, split where another parcel's corner stands.
  double length = 0;
  int parcelChains = 0;
  for (const TChainRow& c : chains) {
    if (c.Points.front().x < 100 || c.Points.front().y > 200) continue;
    ++parcelChains;
    for (std::size_t i = 1; i < c.Points.size(); ++i)
      length += std::hypot(c.Points[i].x - c.Points[i - 1].x, c.Points[i].y - c.Points[i - 1].y);
  }
  EXPECT_NEAR(length, 95, 1e-6);
  EXPECT_EQ(parcelChains, 7);
  // The texts kept with substitutes are warned of, by the line of their entity in the file.
  std::vector<std::string> lines;
  {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
  }
  ASSERT_EQ(counts.warnings.size(), 2u) << ::testing::PrintToString(counts.warnings);
  for (const std::string& warning : counts.warnings) {
    ASSERT_EQ(warning.rfind("Ред ", 0), 0u) << warning;
    const std::size_t line = std::stoul(warning.substr(std::string("Ред ").size()));
    ASSERT_LE(line, lines.size());
    EXPECT_EQ(lines[line - 1], "TEXT") << warning;
  }
  EXPECT_THAT(boxes.boxes, ::testing::ElementsAre());
  EXPECT_THAT(ImportSummary(counts), ::testing::Contains("  3DFACE: 1"));
}

INSTANTIATE_TEST_SUITE_P(EveryRelease, DxfOutsideImportTest,
                         ::testing::Values("r12.dxf", "r2000.dxf", "r2004.dxf", "r2007.dxf", "r2010.dxf", "r2013.dxf",
                                           "r2018.dxf"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

}  // namespace dxf_import_test
}  // namespace drawlink
