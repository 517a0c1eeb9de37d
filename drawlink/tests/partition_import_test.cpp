// The DXF import of generated partitions (Voronoi cells with long and short, bent, spiked and
// sliver borders, zero-length segments and enclaves), every cell a closed polyline, at the scale
// of metres, hundreds of metres and kilometres, with "Пресичане на линии" off (the dialog's
// default) and on, noded in memory and through the engine: both leave the same rows, the common
// borders meet only where they begin and end, and a marker in every cell forms one polygon of
// GEOS's area of the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "drawlink/dxf_import.h"
#include "drawlink/tests/live_rows.h"
#include "drawlink/tests/read_helpers.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/tests/map_fixture.h"
#include "layerstore/user_objects.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "shapecore/polygon_former.h"
#include "shapecore/tests/voronoi_partition.h"

namespace drawlink {
namespace partition_import_test {

constexpr int kByEngine = 5, kNoded = 6;
constexpr TUWindow kPlane{0, 0, 30000, 30000};

using voronoi_partition::Scale;

// A line closed by its flag where it ends at its start (the last point, the first again, left out),
// in tenths of millimetres.
std::string Polyline(const std::vector<TUPoint>& line) {
  const bool closed = line.front() == line.back();
  const std::size_t count = line.size() - (closed ? 1 : 0);
  std::string s = "0\nLWPOLYLINE\n8\nL\n90\n" + std::to_string(count) + "\n70\n" + (closed ? "1" : "0") + "\n";
  char number[64];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(number, sizeof number, "10\n%.4f\n20\n%.4f\n", line[i].x, line[i].y);
    s += number;
  }
  return s;
}

// Nodes by the number of chains they join.
struct NodeCounts {
  int two = 0, more = 0, chains = 0;
};

// Two layers of the plane, one for each way of an import.
class PartitionLayers : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    for (const int lid : {kByEngine, kNoded}) {
      const std::string path = folder_ + std::to_string(lid) + "/";
      TLayer::CreateLayerDatabase(path.c_str(), kPlane, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr,
                                  map_test::kAllKinds);
      TUserObjects::CreateTable(path.c_str(), 0, nullptr);
      folders_.push_back(path);
      ASSERT_TRUE(map_->AddLayer(lid, "Слой " + std::to_string(lid), path.substr(0, path.size() - 1)));
    }
  }

  DXF_ImportCounts Import(const std::string& file, int lid, bool noded, bool crossing, bool scaled = true) {
    TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    TDXFImportExport import(map_.get(), nullptr);
    import.DefaultLID = lid;
    import.DefaultChainIndex = 1;
    import.IntersectLines = crossing;
    import.NodeInMemory = noded;
    import.ScaleToMetres = scaled;
    const DXF_ImportCounts counts = import.Import(parser);
    EXPECT_EQ(0, counts.refused) << testing::PrintToString(import.Report());
    return counts;
  }

  NodeCounts Nodes(int lid) {
    TLayer& layer = *map_->GetLayer(lid);
    NodeCounts counts;
    TFind find;
    for (bool hit = find.FindFirst(layer.Get_ND(), kPlane, 0, nullptr); hit; hit = find.FindNext())
      (layer.Get_ND()->Get_ChainsCount() == 2 ? counts.two : counts.more) += 1;
    for (bool hit = find.FindFirst(layer.Get_CH(), kPlane, 0, nullptr); hit; hit = find.FindNext()) ++counts.chains;
    return counts;
  }

  // What came of markers formed and nested as the map view's commands do it.
  struct Formed {
    std::vector<bool> formed;
    std::vector<double> areas;
    std::map<std::size_t, std::string> reasons;  // by marker
  };
  Formed Form(int lid, const std::vector<TUPoint>& inside) {
    TLayer& layer = *map_->GetLayer(lid);
    layer.BeginRedaction(TLayer::WindToQuad(kPlane), "");
    TPrimitivePG* pg = layer.Get_PG();
    std::vector<int> markers;
    for (const TUPoint& at : inside) {
      pg->InsertRecord();
      pg->Set_Pos(at);
      pg->Set_PGType(0);
      pg->Set_Window({at.x, at.y, at.x, at.y});
      markers.push_back(pg->Get_Info());
      pg->PostRecord(true, true);
    }
    CPolygonFormer former(nullptr, nullptr);
    Formed made;
    former.SetPolygonRefused([&](int info, const std::string& reason) {
      made.reasons[static_cast<std::size_t>(std::find(markers.begin(), markers.end(), info) - markers.begin())] =
          reason;
    });
    EXPECT_EQ(CPolygonFormer::kDone, former.FormPolygons(pg, kPlane));
    EXPECT_EQ(CPolygonFormer::kDone, former.SetSurroundingPolygons(pg, kPlane));
    for (const int marker : markers) {
      EXPECT_TRUE(pg->FindRecord(marker));
      made.formed.push_back(pg->Get_IsFormed());
      made.areas.push_back(pg->Get_Area());
    }
    layer.ApplyRedaction();
    return made;
  }

  // A marker in every cell, and at each of `more`: every one formed, a cell's to its area; the areas
  // of the polygons of `more`, in their order.
  std::vector<double> ExpectCellsFormed(int lid, const voronoi_partition::Partition& partition,
                                        const std::vector<TUPoint>& more = {}) {
    std::vector<TUPoint> inside;
    for (const voronoi_partition::Cell& cell : partition.Cells) inside.push_back(cell.Inside);
    inside.insert(inside.end(), more.begin(), more.end());
    const Formed made = Form(lid, inside);
    EXPECT_EQ((std::map<std::size_t, std::string>{}), made.reasons);
    std::vector<double> areas;
    for (std::size_t c = 0; c < inside.size(); ++c) {
      SCOPED_TRACE(testing::Message() << "marker " << c << " at " << std::fixed << inside[c].x << ", " << inside[c].y);
      EXPECT_TRUE(made.formed[c]);
      if (c < partition.Cells.size())
        voronoi_partition::ExpectArea(partition.Cells[c], made.areas[c]);
      else
        areas.push_back(made.areas[c]);
    }
    return areas;
  }

  const ScratchFolder scratch_{};
};

class PartitionImportTest : public PartitionLayers, public ::testing::WithParamInterface<Scale> {
protected:
  void Import(const std::string& file, int lid, bool noded) {
    PartitionLayers::Import(file, lid, noded, GetParam().Crossing);
  }
};

TEST_P(PartitionImportTest, EveryCellIsOneParcelOfItsArea) {
  const Scale& scale = GetParam();
  const voronoi_partition::Partition partition = voronoi_partition::Make(scale, {1000, 1000});
  SCOPED_TRACE(testing::Message() << "seed " << partition.SeedUsed);
  std::string entities;
  for (const voronoi_partition::Cell& cell : partition.Cells) entities += Polyline(cell.Ring);
  const std::string file = (scratch_ / "cells.dxf").string();
  WriteBytes(file, SmallFile(entities, "AC1015"));
  const BoxLog boxes;
  Import(file, kByEngine, false);
  Import(file, kNoded, true);
  EXPECT_EQ(LiveRows(*map_->GetLayer(kByEngine)), LiveRows(*map_->GetLayer(kNoded)));
  const NodeCounts noded = Nodes(kNoded);
  // Crossing on, a common border is one chain from the corner where it begins to the one where
  // it ends: a node of two chains is where a ring starts, none at a vertex the borders share.
  if (scale.Crossing) {
    EXPECT_LE(noded.two, static_cast<int>(partition.Cells.size()));
  }
  std::printf("%s: %zu cells, %zu borders; nodes of two chains %d, of more %d; chains %d\n", scale.Name,
              partition.Cells.size(), partition.Borders.size(), noded.two, noded.more, noded.chains);
  ExpectCellsFormed(kNoded, partition);
}

INSTANTIATE_TEST_SUITE_P(Scales, PartitionImportTest,
                         ::testing::Values(Scale{"metres", 10, 20, false}, Scale{"metres_crossing", 10, 20, true},
                                           Scale{"hundreds", 400, 30, false}, Scale{"hundreds_crossing", 400, 30, true},
                                           Scale{"kilometres", 20000, 30, false},
                                           Scale{"kilometres_crossing", 20000, 30, true}),
                         voronoi_partition::NameOf);

// The shapes that real maps hold, each a drawing of its lines, with "Пресичане на линии" off and on:
// every marker is one parcel of GEOS's area of its face, but where an open line crosses another
// without a node while crossing is off (closed polylines are always cut where they cross), the
// marker is not formed and the reason names the crossing.
class HardCaseImportTest : public PartitionLayers,
                           public ::testing::WithParamInterface<std::tuple<voronoi_partition::HardCase, bool>> {};

TEST_P(HardCaseImportTest, EveryMarkerIsOneParcelOfItsFaceOrItsCrossingIsNamed) {
  const auto& [hard, crossing] = GetParam();
  std::string entities;
  for (const std::vector<TUPoint>& line : hard.Lines) entities += Polyline(line);
  const std::string file = (scratch_ / "case.dxf").string();
  WriteBytes(file, SmallFile(entities, "AC1015"));
  const BoxLog boxes;
  Import(file, kNoded, true, crossing);
  const auto onOpenLine = [&](TUPoint at) {
    return std::any_of(hard.Lines.begin(), hard.Lines.end(), [&](const std::vector<TUPoint>& line) {
      if (line.front() == line.back()) return false;
      for (std::size_t i = 0; i + 1 < line.size(); ++i)
        if (voronoi_partition::detail::SegmentDistance(at, line[i], line[i + 1]) < 1e-9) return true;
      return false;
    });
  };
  const bool refused = !crossing && std::any_of(hard.Crossings.begin(), hard.Crossings.end(), onOpenLine);
  const voronoi_partition::Partition partition = voronoi_partition::AsPartition(hard);
  if (!refused) {
    ExpectCellsFormed(kNoded, partition);
    return;
  }
  const Formed made = Form(kNoded, hard.Markers);
  for (std::size_t m = 0; m < hard.Markers.size(); ++m) {
    SCOPED_TRACE(testing::Message() << "marker " << m);
    EXPECT_FALSE(made.formed[m]);
    const auto reason = made.reasons.find(m);
    if (reason == made.reasons.end()) {
      ADD_FAILURE() << "no reason told";
      continue;
    }
    EXPECT_TRUE(std::any_of(hard.Crossings.begin(), hard.Crossings.end(), [&](TUPoint at) {
      return voronoi_partition::NamesCrossing(reason->second, at);
    })) << reason->second;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HardCaseImportTest,
                         ::testing::Combine(::testing::ValuesIn(voronoi_partition::HardCases({3000, 3000}, 10)),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "_crossing" : "_uncut");
                         });

// A drawing as ezdxf writes it in the unit its header names ($INSUNITS).
struct Unit {
  const char* Name;
  int Code;
  double Metres;
};
void PrintTo(const Unit& u, std::ostream* out) { *out << u.Name; }

class UnitImportTest : public PartitionLayers, public ::testing::WithParamInterface<Unit> {
protected:
  // The partition and a circle of 5 m beside it, in metres, written in the unit.
  std::string Write(const voronoi_partition::Partition& partition, const Unit& unit, const std::string& name) {
    std::ostringstream shapes;
    shapes.precision(17);
    shapes << unit.Code << " " << unit.Metres << "\n";
    for (const voronoi_partition::Cell& cell : partition.Cells) {
      shapes << "R";
      // Closed by its flag: the last point, the first again, is left out.
      for (std::size_t i = 0; i + 1 < cell.Ring.size(); ++i) shapes << " " << cell.Ring[i].x << " " << cell.Ring[i].y;
      shapes << "\n";
    }
    shapes << "C " << kCircle.x << " " << kCircle.y << " " << kRadius << "\n";
    const auto source = scratch_ / (name + ".txt");
    WriteBytes(source, shapes.str());
    const std::vector<std::string> out = runReader(UNIT_DRAWING_SCRIPT, source);
    return out.empty() ? std::string() : out.back();
  }

  static constexpr TUPoint kCircle{900, 900};
  static constexpr double kRadius = 5;
};

// Every unit gives the parcels of the drawing in metres: each cell one polygon of GEOS's area, the
// circle laid out in the import's segments of metres, as many nodes and chains.
TEST_P(UnitImportTest, TheDrawingInItsUnitGivesTheParcelsOfTheDrawingInMetres) {
  const Unit& unit = GetParam();
  const voronoi_partition::Partition partition = voronoi_partition::Make(Scale{"", 100, 20, false}, {1000, 1000});
  SCOPED_TRACE(testing::Message() << "seed " << partition.SeedUsed);
  const std::string metres = Write(partition, {"metres", 6, 1}, "metres"), other = Write(partition, unit, "other");
  ASSERT_FALSE(metres.empty());
  ASSERT_FALSE(other.empty());
  const BoxLog boxes;
  const DXF_ImportCounts inMetres = Import(metres, kByEngine, true, false);
  const DXF_ImportCounts inUnit = Import(other, kNoded, true, false);
  EXPECT_EQ(inMetres.made, inUnit.made);
  for (const auto& [a, b] : {std::pair{inMetres.drawn.XMin, inUnit.drawn.XMin},
                             {inMetres.drawn.YMin, inUnit.drawn.YMin},
                             {inMetres.drawn.XMax, inUnit.drawn.XMax},
                             {inMetres.drawn.YMax, inUnit.drawn.YMax}})
    EXPECT_NEAR(a, b, 1e-6);
  const NodeCounts nodesInMetres = Nodes(kByEngine), nodesInUnit = Nodes(kNoded);
  EXPECT_EQ(nodesInMetres.two, nodesInUnit.two);
  EXPECT_EQ(nodesInMetres.more, nodesInUnit.more);
  EXPECT_EQ(nodesInMetres.chains, nodesInUnit.chains);
  const std::vector<double> circleInMetres = ExpectCellsFormed(kByEngine, partition, {kCircle});
  const std::vector<double> circleInUnit = ExpectCellsFormed(kNoded, partition, {kCircle});
  ASSERT_EQ(1u, circleInMetres.size());
  ASSERT_EQ(1u, circleInUnit.size());
  // The polygon of pieces of 0.5 m, a little less than the circle.
  const double round = std::numbers::pi * kRadius * kRadius;
  EXPECT_NEAR(round, circleInMetres[0], 0.01 * round);
  EXPECT_NEAR(circleInMetres[0], circleInUnit[0], 1e-9 * round);
}

INSTANTIATE_TEST_SUITE_P(Units, UnitImportTest,
                         ::testing::Values(Unit{"millimetres", 4, 0.001}, Unit{"centimetres", 5, 0.01},
                                           Unit{"kilometres", 7, 1000}, Unit{"inches", 1, 0.0254},
                                           Unit{"survey_feet", 21, 1200.0 / 3937}, Unit{"none", 0, 1},
                                           Unit{"metres", 6, 1}),
                         [](const ::testing::TestParamInfo<Unit>& info) { return std::string(info.param.Name); });

// Taken as it is, a drawing in millimetres lies where its numbers say, a thousand times larger.
TEST_F(PartitionLayers, ADrawingTakenAsItIsKeepsItsNumbers) {
  const std::string file = (scratch_ / "mm.dxf").string();
  WriteBytes(file,
             "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
             "0\nLINE\n8\nL\n10\n1000\n20\n2000\n11\n4000\n21\n6000\n0\nENDSEC\n0\nEOF\n");
  const BoxLog boxes;
  for (const auto& [scaled, lid, box] : {std::tuple{true, kNoded, TUWindow{1, 2, 4, 6}},
                                         std::tuple{false, kByEngine, TUWindow{1000, 2000, 4000, 6000}}}) {
    SCOPED_TRACE(scaled ? "scaled" : "as it is");
    const DXF_ImportCounts counts = Import(file, lid, true, false, scaled);
    EXPECT_EQ(1, counts.made);
    EXPECT_DOUBLE_EQ(box.XMin, counts.drawn.XMin);
    EXPECT_DOUBLE_EQ(box.YMin, counts.drawn.YMin);
    EXPECT_DOUBLE_EQ(box.XMax, counts.drawn.XMax);
    EXPECT_DOUBLE_EQ(box.YMax, counts.drawn.YMax);
  }
}

}  // namespace partition_import_test
}  // namespace drawlink
