// The parcel grid as a committed layer of the forming benchmarks: its lines generated as an
// import brings them and one unformed marker a parcel, copied afresh for every run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/parcel_grid.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/chain_generate.h"

namespace parcel_grid {

// The quad and the window of a side x side grid, a metre wider on every side.
inline TQuadWindow GridQuad(int side) {
  return {static_cast<int>(X0) - 1, static_cast<int>(Y0) - 1, static_cast<int>(X0 + side * kCell) + 1,
          static_cast<int>(Y0 + side * kCell) + 1};
}
inline TUWindow GridWindow(int side) { return {X0 - 1, Y0 - 1, X0 + side * kCell + 1, Y0 + side * kCell + 1}; }

// One unformed marker in the middle of every parcel; their points, row by row.
inline std::vector<TUPoint> AddMarkers(TPrimitivePG* pg, int side) {
  std::vector<TUPoint> markers;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      pg->InsertRecord();
      const TUPoint at{X0 + (c + 0.5) * kCell, Y0 + (r + 0.5) * kCell};
      pg->Set_Pos(at);
      pg->Set_Window({at.x, at.y, at.x, at.y});
      pg->PostRecord(true, true);
      markers.push_back(at);
    }
  return markers;
}

// Writes the layer of the lines and of the markers `addMarkers` posts, over the grid's extent,
// nothing formed.
template <class AddMarkers>
inline void MakeLineLayer(const std::filesystem::path& folder, int side,
                          const std::vector<std::vector<PlanePnt_st>>& lines, AddMarkers addMarkers) {
  std::filesystem::create_directories(folder);
  const std::string path = folder.string() + "/";
  const double extent = side * kCell;
  TLayer::CreateLayerDatabase(path.c_str(), {X0, Y0, X0 + extent, Y0 + extent}, 1000, 0.001, 0.001, {300, 300}, 0,
                              nullptr, 0, nullptr, 0x07);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  {
    TLayer layer(path.c_str(), 0);
    layer.BeginRedaction(GridQuad(side), "");
    layer.Get_Database()->begin();
    for (const auto& line : lines) {
      std::uint32_t* made = nullptr;
      std::int32_t count = 0;
      CH_Generate(layer.Get_CH(), 1, 1, line.data(), nullptr, static_cast<int>(line.size()), true, false, 0.001, &made,
                  &count);
      delete[] made;
    }
    addMarkers(layer.Get_PG());
    layer.Get_Database()->commit();
    layer.ApplyRedaction();
  }
  db::Database::open(path)->disconnect();
}

// Writes the layer of the lines and of one marker a parcel into `folder`, nothing formed.
inline void MakeGridLayer(const std::filesystem::path& folder, int side,
                          const std::vector<std::vector<PlanePnt_st>>& lines) {
  MakeLineLayer(folder, side, lines, [side](TPrimitivePG* pg) { AddMarkers(pg, side); });
}

// A fresh copy of the layer in `to`.
inline void CopyLayer(const std::filesystem::path& base, const std::filesystem::path& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(base, to, std::filesystem::copy_options::recursive);
}

}  // namespace parcel_grid
