// The DXF import of generated partitions (Voronoi cells with long and short, bent, spiked and
// sliver borders, zero-length segments and enclaves), every cell a closed polyline, at the scale
// of metres, hundreds of metres and kilometres, with "Пресичане на линии" off (the dialog's
// default) and on, noded in memory and through the engine: both leave the same rows, the common
// borders meet only where they begin and end, and a marker in every cell forms one polygon of
// GEOS's area of the cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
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
#include "platform/docx/tests/scratch_folder.h"
#include "shapecore/polygon_former.h"
#include "shapecore/tests/voronoi_partition.h"

namespace drawlink {
namespace partition_import_test {

constexpr int kByEngine = 5, kNoded = 6;
constexpr TUWindow kPlane{0, 0, 30000, 30000};

using voronoi_partition::Scale;

std::string Polyline(const std::vector<TUPoint>& ring) {
  // Closed by its flag: the last point, the first again, is left out.
  std::string s = "0\nLWPOLYLINE\n8\nL\n90\n" + std::to_string(ring.size() - 1) + "\n70\n1\n";
  char number[64];
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    std::snprintf(number, sizeof number, "10\n%.3f\n20\n%.3f\n", ring[i].x, ring[i].y);
    s += number;
  }
  return s;
}

// Nodes by the number of chains they join.
struct NodeCounts {
  int two = 0, more = 0, chains = 0;
};

class PartitionImportTest : public map_test::MapFixture, public ::testing::WithParamInterface<Scale> {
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

  void Import(const std::string& file, int lid, bool noded) {
    TDXFParser parser(file, nullptr, nullptr, DXF_Notices{});
    parser.FillTree(nullptr, nullptr);
    TDXFImportExport import(map_.get(), nullptr);
    import.DefaultLID = lid;
    import.DefaultChainIndex = 1;
    import.IntersectLines = GetParam().Crossing;
    import.NodeInMemory = noded;
    const DXF_ImportCounts counts = import.Import(parser);
    EXPECT_EQ(0, counts.refused) << testing::PrintToString(import.Report());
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

  // A marker in every cell, formed and nested as the map view's commands do it.
  void ExpectCellsFormed(int lid, const voronoi_partition::Partition& partition) {
    TLayer& layer = *map_->GetLayer(lid);
    layer.BeginRedaction(TLayer::WindToQuad(kPlane), "");
    TPrimitivePG* pg = layer.Get_PG();
    std::vector<int> markers;
    for (const voronoi_partition::Cell& cell : partition.Cells) {
      pg->InsertRecord();
      pg->Set_Pos(cell.Inside);
      pg->Set_PGType(0);
      pg->Set_Window({cell.Inside.x, cell.Inside.y, cell.Inside.x, cell.Inside.y});
      markers.push_back(pg->Get_Info());
      pg->PostRecord(true, true);
    }
    CPolygonFormer former(nullptr, nullptr);
    std::vector<std::string> reasons;
    former.SetPolygonRefused([&](int, const std::string& reason) { reasons.push_back(reason); });
    ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(pg, kPlane));
    ASSERT_EQ(CPolygonFormer::kDone, former.SetSurroundingPolygons(pg, kPlane));
    EXPECT_EQ(std::vector<std::string>{}, reasons);
    for (std::size_t c = 0; c < markers.size(); ++c) {
      const voronoi_partition::Cell& cell = partition.Cells[c];
      SCOPED_TRACE(testing::Message() << "cell " << c << " at " << std::fixed << cell.Inside.x << ", "
                                      << cell.Inside.y);
      ASSERT_TRUE(pg->FindRecord(markers[c]));
      EXPECT_TRUE(pg->Get_IsFormed());
      voronoi_partition::ExpectArea(cell, pg->Get_Area());
    }
    layer.ApplyRedaction();
  }

  const ScratchFolder scratch_{};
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

}  // namespace partition_import_test
}  // namespace drawlink
