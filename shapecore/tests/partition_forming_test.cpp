// Partitions of Voronoi cells, at the scale of metres, hundreds of metres and kilometres, drawn
// through chain generation as the imports draw them (a line per border, or every cell's ring whole
// with common borders shared), with crossing on and off, and formed from a marker in every cell:
// every cell is one polygon whose area is GEOS's area of the cell, and no marker takes another's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formatbank/error_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "shapecore/polygon_former.h"
#include "shapecore/tests/engine_fixture.h"
#include "shapecore/tests/voronoi_partition.h"

namespace partition_forming_test {

using engine_test::kEps;
using engine_test::X0;
using engine_test::Y0;

constexpr double kReach = 30000;

using voronoi_partition::Scale;

class Reasons : public formatbank::TErrorMngrBase2 {
public:
  void AddSynError(int, int, int, int) override {}
  void AddFileError(const std::string&) override {}
  void AddGraphError(int, int, int, const std::string& text, int) override {
    Texts.push_back(text);
  }
  void AddSemError(int, int, int, const std::string&, int) override {}
  std::vector<std::string> Texts;
};

class PartitionFormingTest : public engine_test::EngineFixture,
                             public ::testing::WithParamInterface<Scale> {
protected:
  // A layer wide enough for kilometres of cells.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("shapecore-partition-" + std::to_string(::getpid()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(folder_);
    path_ = folder_.string() + "/";
    TLayer::CreateLayerDatabase(path_.c_str(), {X0 - kReach, Y0 - kReach, X0 + kReach, Y0 + kReach},
                                1000, kEps, kEps, {300, 300}, 0, nullptr, 0, nullptr, 0x07);
    TUserObjects::CreateTable(path_.c_str(), 0, nullptr);
    layer_ = std::make_unique<TLayer>(path_.c_str(), 0);
    layer_->BeginRedaction(kWide, "");
    ch_ = layer_->Get_CH();
  }

  int Draw(const std::vector<TUPoint>& points, bool share, bool crossing) {
    std::vector<PlanePnt_st> p;
    for (const TUPoint& q : points) p.push_back({q.x, q.y});
    const int n = static_cast<int>(p.size());
    if (share) return CH_GenerateSharing(ch_, 1, 2, p.data(), n, crossing, true, kEps);
    std::uint32_t* made = nullptr;
    std::int32_t count = 0;
    const int code =
        CH_Generate(ch_, 1, 2, p.data(), nullptr, n, crossing, true, kEps, &made, &count);
    delete[] made;
    return code;
  }

  // The partition drawn as the case draws it: every cell's ring whole, or a line per border.
  void DrawPartition(const voronoi_partition::Partition& partition) {
    const Scale& scale = GetParam();
    if (scale.Rings) {
      for (const voronoi_partition::Cell& cell : partition.Cells)
        ASSERT_EQ(0, Draw(cell.Ring, true, scale.Crossing));
    } else {
      for (const voronoi_partition::Border& border : partition.Borders)
        ASSERT_EQ(0, Draw(border.Points, false, scale.Crossing));
    }
  }

  int Marker(const TUPoint& at) {
    TPrimitivePG* pg = layer_->Get_PG();
    pg->InsertRecord();
    pg->Set_Pos(at);
    pg->Set_PGType(0);
    pg->Set_Window({at.x, at.y, at.x, at.y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    return info;
  }

  int Count(TPrimitive* table) {
    int n = 0;
    TFind find;
    for (bool hit = find.FindFirst(table, kWideWindow, 0, nullptr); hit; hit = find.FindNext()) ++n;
    return n;
  }

  static constexpr TQuadWindow kWide{static_cast<int>(X0 - kReach), static_cast<int>(Y0 - kReach),
                                     static_cast<int>(X0 + kReach), static_cast<int>(Y0 + kReach)};
  static constexpr TUWindow kWideWindow{X0 - kReach, Y0 - kReach, X0 + kReach, Y0 + kReach};
};

TEST_P(PartitionFormingTest, EveryCellIsOneParcelOfItsArea) {
  const Scale& scale = GetParam();
  // Spikes a centimetre wide, and spikes of no width, out along a line and back.
  const struct {
    std::uint32_t Seed;
    double SpikeWidth;
  } draws[] = {{1, 0.01}, {40, 0.01}, {7, 0}};
  for (const auto& draw : draws) {
    voronoi_partition::Options o;
    o.Seed = draw.Seed;
    o.SpikeWidth = draw.SpikeWidth;
    o.Size = scale.Size;
    o.Sites = scale.Sites;
    o.Origin = {X0 - scale.Size / 2, Y0 - scale.Size / 2};
    const voronoi_partition::Partition partition = voronoi_partition::Make(o);
    SCOPED_TRACE(testing::Message() << "seed " << partition.SeedUsed);
    TearDown();
    SetUp();
    DrawPartition(partition);
    if (HasFatalFailure()) return;
    std::vector<int> markers;
    for (const voronoi_partition::Cell& cell : partition.Cells)
      markers.push_back(Marker(cell.Inside));
    Reasons reasons;
    CPolygonFormer former(nullptr, &reasons);
    ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kWideWindow));
    ASSERT_EQ(CPolygonFormer::kDone, former.SetSurroundingPolygons(layer_->Get_PG(), kWideWindow));
    EXPECT_EQ(std::vector<std::string>{}, reasons.Texts);
    TPrimitivePG* pg = layer_->Get_PG();
    for (std::size_t i = 0; i < markers.size(); ++i) {
      const voronoi_partition::Cell& cell = partition.Cells[i];
      ASSERT_TRUE(pg->FindRecord(markers[i]));
      SCOPED_TRACE(testing::Message() << "cell " << i << " at " << std::fixed << cell.Inside.x
                                      << ", " << cell.Inside.y);
      ASSERT_TRUE(pg->Get_IsFormed());
      voronoi_partition::ExpectArea(cell, pg->Get_Area());
    }
    // Lines drawn each whole meet at the corners of the cells only: a node joins three borders or
    // more, or starts a ring.
    if (scale.Rings && scale.Crossing) {
      TPrimitiveND* nd = layer_->Get_ND();
      TFind find;
      int twoChainNodes = 0;
      for (bool hit = find.FindFirst(nd, kWideWindow, 0, nullptr); hit; hit = find.FindNext())
        twoChainNodes += nd->Get_ChainsCount() == 2;
      EXPECT_LE(twoChainNodes, static_cast<int>(partition.Cells.size()));
    }
  }
}

// The same partitions with a line drawn uncut across them from node to node: a cell the line
// passes through is no face, and its marker is refused with the place the line crosses its ring
// (or for want of a ring); every other cell is formed with its area.
TEST_P(PartitionFormingTest, ALineUncutAcrossTheCellsLeavesNoCellItCutsFormed) {
  const Scale& scale = GetParam();
  voronoi_partition::Options o;
  o.Size = scale.Size;
  o.Sites = scale.Sites;
  o.Origin = {X0 - scale.Size / 2, Y0 - scale.Size / 2};
  const voronoi_partition::Partition partition = voronoi_partition::Make(o);
  SCOPED_TRACE(testing::Message() << "seed " << partition.SeedUsed);
  DrawPartition(partition);
  if (HasFatalFailure()) return;
  // A corner the drawing made a node of two chains or more.
  const auto node = [&](const TUPoint& at) {
    TPrimitiveND* nd = layer_->Get_ND();
    TFind find;
    for (bool hit =
             find.FindFirst(nd, {at.x - kEps, at.y - kEps, at.x + kEps, at.y + kEps}, 0, nullptr);
         hit; hit = find.FindNext())
      if (nd->Get_ChainsCount() >= 2) return true;
    return false;
  };
  const std::vector<TUPoint> line = voronoi_partition::LineAcross(partition, node);
  ASSERT_EQ(2u, line.size());
  ASSERT_EQ(0, Draw(line, false, false));
  const std::vector<bool> crossed = voronoi_partition::CellsCrossed(partition, line);
  ASSERT_GE(std::count(crossed.begin(), crossed.end(), true), 2);
  std::vector<int> markers;
  for (const voronoi_partition::Cell& cell : partition.Cells)
    markers.push_back(Marker(cell.Inside));
  std::map<int, std::string> reasons;
  CPolygonFormer former(nullptr, nullptr);
  former.SetPolygonRefused(
      [&](int polygon, const std::string& reason) { reasons[polygon] = reason; });
  ASSERT_EQ(CPolygonFormer::kDone, former.FormPolygons(layer_->Get_PG(), kWideWindow));
  ASSERT_EQ(CPolygonFormer::kDone, former.SetSurroundingPolygons(layer_->Get_PG(), kWideWindow));
  TPrimitivePG* pg = layer_->Get_PG();
  int named = 0;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const voronoi_partition::Cell& cell = partition.Cells[i];
    SCOPED_TRACE(testing::Message()
                 << "cell " << i << " at " << std::fixed << cell.Inside.x << ", " << cell.Inside.y);
    ASSERT_TRUE(pg->FindRecord(markers[i]));
    if (!crossed[i]) {
      EXPECT_EQ(0u, reasons.count(markers[i])) << reasons[markers[i]];
      ASSERT_TRUE(pg->Get_IsFormed());
      voronoi_partition::ExpectArea(cell, pg->Get_Area());
      continue;
    }
    EXPECT_FALSE(pg->Get_IsFormed()) << pg->Get_Area() << " m² for " << cell.Area;
    ASSERT_EQ(1u, reasons.count(markers[i]));
    const std::string& reason = reasons[markers[i]];
    if (reason.find("без възел") != std::string::npos ||
        reason.find("линиите се пресичат") != std::string::npos)
      ++named;
    else
      EXPECT_EQ("около маркера няма затворен контур от линии", reason);
  }
  EXPECT_GT(named, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, PartitionFormingTest,
                         ::testing::Values(Scale{"metres_lines", 10, 20, false, false},
                                           Scale{"metres_rings_crossing", 10, 20, true, true},
                                           Scale{"hundreds_lines", 400, 30, false, false},
                                           Scale{"hundreds_lines_crossing", 400, 30, true, false},
                                           Scale{"hundreds_rings", 400, 30, false, true},
                                           Scale{"hundreds_rings_crossing", 400, 30, true, true},
                                           Scale{"kilometres_lines", 20000, 30, false, false},
                                           Scale{"kilometres_rings_crossing", 20000, 30, true,
                                                 true}),
                         voronoi_partition::NameOf);

}  // namespace partition_forming_test
