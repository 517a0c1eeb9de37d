// A benchmark layer of cells of 10 m (50 000 by default), each a square ring chain with a formed
// polygon on it and a diagonal chain, made in the folder given; a map of it to draw, and the floor
// of that drawing drawn straight with Qt's painter.
#pragma once

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/map_draw.h"
#include "tools/paint_style.h"
#include "utils/transform_helpers.h"
#include "viewkit/bundle_records.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

inline constexpr int kColumns = 250, kRows = 200;  // 50 000 cells of 10 m, each a square ring and a diagonal
inline constexpr double kCell = 10.0;
inline constexpr TUWindow kWorld{0, 0, kColumns* kCell, kRows* kCell};

// A grid of cells of 10 m from the origin; drawn whole at 0.8 by 0.75 pixels a metre.
struct CellGrid {
  int columns = kColumns;
  int rows = kRows;
  int Cells() const { return columns * rows; }
  TUWindow World() const { return {0, 0, columns * kCell, rows * kCell}; }
  QSize ImageSize() const { return {columns * 8, (rows * 15 + 1) / 2}; }
  // The lower left corner of cell i's ring.
  TUPoint Corner(int i) const { return {(i % columns) * kCell + 1, (i / columns) * kCell + 1}; }
};

// One cell of 8 m at (x, y): its square ring chain and the formed polygon on it.
inline void AppendCellRing(TPrimitiveCH& ch, TPrimitivePG& pg, double x, double y) {
  const TUPoint ring[5] = {{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}, {x, y}};
  ch.InsertRecord();
  ch.Set_PointsCount(5);
  for (int k = 0; k < 5; ++k) ch.Set_Points(k, ring[k]);
  ch.Set_Window({x, y, x + 8, y + 8});
  const int boundary = ch.Get_Info();
  ch.PostRecord(true, true);
  pg.InsertRecord();
  pg.Set_Pos({x + 4, y + 4});
  pg.Set_ChainsCount(1);
  pg.Set_Chains(0, boundary);
  pg.Set_Window({x, y, x + 8, y + 8});
  pg.PostRecord(true, true);
}

// The cells written straight into the layer, inside the redaction the caller began and applies;
// the layer is left writing directly.
inline void FillCells(TLayer& layer, const CellGrid& grid = {}) {
  layer.DirectWrite = 1;
  layer.Get_Database()->begin();
  TPrimitiveCH* ch = layer.Get_CH();
  TPrimitivePG* pg = layer.Get_PG();
  for (int i = 0; i < grid.Cells(); ++i) {
    const auto [x, y] = grid.Corner(i);
    AppendCellRing(*ch, *pg, x, y);
    ch->InsertRecord();
    ch->Set_PointsCount(2);
    ch->Set_Points(0, {x + 1, y + 1});
    ch->Set_Points(1, {x + 7, y + 7});
    ch->Set_Window({x + 1, y + 1, x + 7, y + 7});
    ch->PostRecord(true, true);
  }
  layer.Get_Database()->commit();
}

inline void FillCellLayer(const std::string& path, const CellGrid& grid = {}) {
  const TUWindow world = grid.World();
  TLayer::CreateLayerDatabase(path.c_str(), world, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr, 0xFF);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  TLayer layer(path.c_str(), 0);
  layer.BeginRedaction({-1, -1, static_cast<std::int32_t>(std::ceil(world.XMax)) + 1,
                        static_cast<std::int32_t>(std::ceil(world.YMax)) + 1},
                       "");
  FillCells(layer, grid);
  layer.ApplyRedaction();
}

// One drawing of `window` by the engine filling the image, as a map view draws its picture.
inline void DrawMapInto(QImage& image, TMap& map, TPrimitives& drawer, TBundles& bundles, const TUWindow& window,
                        const TDrawPulse& pulse, IThemeFilter* filter = nullptr) {
  image.fill(Qt::white);
  drawer.SetTransformation(&window, {0, 0, image.width(), image.height()});
  QPainter painter(&image);
  drawer.Activate(&painter);
  DrawMap(map, drawer, pulse, bundles, nullptr, nullptr, filter, nullptr);
  drawer.Deactivate();
}

// A map of one layer in a fresh folder of the temporary folder named by `tag`, its layer made by
// `fill` (given the layer's folder), drawn with the bundles.
template <class Fill>
inline void OpenOneLayerMap(TMap& map, TBundles& bundles, const std::string& tag, Fill&& fill) {
  const auto root = std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::string folder = root.string() + "/map/";
  std::filesystem::create_directories(folder);
  fill(folder + "layer/");
  map.AddLayer(1, "Кадастър", folder + "layer/");
  map.Save(folder);
  map.Open(folder, 0);
  map.Bundles = &bundles;
}

// The cell layer in a map of its own, drawn into an image of the grid's size (2000 x 1500 for the
// default grid).
struct CellMapScene {
  explicit CellMapScene(const CellGrid& cells = {}, const std::string& tag = "map-draw-bench")
      : grid(cells), image(cells.ImageSize(), QImage::Format_RGB32) {
    OpenOneLayerMap(map, bundles, tag, [&](const std::string& layer) { FillCellLayer(layer, grid); });
  }

  // One drawing of `window` filling the image, through the thematic filter when one is given.
  void Draw(const TUWindow& window, IThemeFilter* filter = nullptr) {
    records = 0;
    DrawMapInto(
        image, map, drawer, bundles, window, [this](std::int32_t) { ++records; }, filter);
  }
  void DrawWhole() { Draw(grid.World()); }

  CellGrid grid;
  QImage image;
  int records = 0;  // drawn by the last drawing
  TMap map;
  TBundles bundles;
  TPrimitives drawer;
};

// The floor of a whole drawing of the cells: Qt's painter drawing from device points kept in memory
// what the map drawing draws in its order: each polygon's marker copied from one image of its
// glyphs, then each ring and diagonal with the one pen of the chains, set once. Made after a drawing of the whole grid,
// from the drawer's transformation, the chains' pen and the formed polygons' marker.
class CellFloor {
public:
  CellFloor(const CellGrid& grid, TPrimitives& drawer, const QPen& pen, const TSymbolBundle& marker, QSize size)
      : image_(size, QImage::Format_RGB32), pen_(pen) {
    const auto device = [&](const TUPoint& p) {
      TDPoint d;
      drawer.WorldToDevicePnts(&p, 1, &d);
      return QPoint(d.X, d.Y);
    };
    for (int i = 0; i < grid.Cells(); ++i) {
      const auto [x, y] = grid.Corner(i);
      for (const TUPoint p : {TUPoint{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}, {x, y}})
        rings_.push_back(device(p));
      diagonals_.push_back(device({x + 1, y + 1}));
      diagonals_.push_back(device({x + 7, y + 7}));
      markers_.push_back(device({x + 4, y + 4}));
    }
    KeepGlyphs(drawer, marker);
  }

  int Draw() {
    image_.fill(Qt::white);
    QPainter painter(&image_);
    painter.setPen(pen_);
    const std::size_t cells = markers_.size();
    for (const QPoint& at : markers_) painter.drawImage(at + glyphOffset_, glyph_);
    for (std::size_t i = 0; i < cells; ++i) {
      painter.drawPolyline(&rings_[5 * i], 5);
      painter.drawPolyline(&diagonals_[2 * i], 2);
    }
    return static_cast<int>(cells);
  }
  const QImage& Image() const { return image_; }

private:
  // The marker drawn once by the symbol tool on a clear image; its inked pixels are the glyph image.
  void KeepGlyphs(TPrimitives& drawer, const TSymbolBundle& marker) {
    constexpr int kAt = 100;
    QImage canvas(2 * kAt, 2 * kAt, QImage::Format_ARGB32_Premultiplied);
    canvas.setDotsPerMeterX(image_.dotsPerMeterX());
    canvas.setDotsPerMeterY(image_.dotsPerMeterY());
    canvas.fill(Qt::transparent);
    {
      QPainter dc(&canvas);
      dc.setBackgroundMode(Qt::TransparentMode);
      const QPoint at(kAt, kAt);
      drawer.SymbolTool()->Draw(&dc, marker.Size, marker.Count, marker.Codes, marker.Colors, kMarkerAlignment, 0, &at);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (qAlpha(canvas.pixel(x, y)) != 0) ink |= QRect(x, y, 1, 1);
    glyph_ = canvas.copy(ink);
    glyphOffset_ = ink.topLeft() - QPoint(kAt, kAt);
  }

  static constexpr std::uint8_t kMarkerAlignment = 102;  // the map's markers stand centred on their point
  QImage image_;
  QPen pen_;
  std::vector<QPoint> rings_, diagonals_, markers_;
  QImage glyph_;
  QPoint glyphOffset_;
};

// The floor of a whole map of the grid drawn last by `drawer`: the whole map is wider than the
// detail limit, so every chain is drawn with the thinnest solid pen of its bundle's colour; the
// formed polygons show the first marker.
inline CellFloor FloorOfWholeMap(const CellGrid& grid, TPrimitives& drawer, const TBundles& bundles,
                                 const TLayer& layer, QSize size) {
  TLineBundle line;
  bundles.GetBundleRepr(BundleKind::kLines, layer.Get_ViewIndex(prim_kind::Chain, 0), line);
  TSymbolBundle marker;
  bundles.GetBundleRepr(BundleKind::kMarkers, 0, marker);
  return CellFloor(grid, drawer, tools::PenOf(0, line.Colors[0], 0), marker, size);
}
