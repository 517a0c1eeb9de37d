// A benchmark layer of 50 000 cells of 10 m, each a square ring chain with a formed polygon on it
// and a diagonal chain: 100 000 chains in all, made in the folder given, and a map of it to draw.
#pragma once

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "shapecore/map_draw.h"
#include "utils/transform_helpers.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

inline constexpr int kColumns = 250, kRows = 200;  // 50 000 cells of 10 m, each a square ring and a diagonal
inline constexpr double kCell = 10.0;
inline constexpr TUWindow kWorld{0, 0, kColumns* kCell, kRows* kCell};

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
inline void FillCells(TLayer& layer) {
  layer.DirectWrite = 1;
  layer.Get_Database()->begin();
  TPrimitiveCH* ch = layer.Get_CH();
  TPrimitivePG* pg = layer.Get_PG();
  for (int i = 0; i < kColumns * kRows; ++i) {
    const double x = (i % kColumns) * kCell + 1, y = (i / kColumns) * kCell + 1;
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

inline void FillCellLayer(const std::string& path) {
  TLayer::CreateLayerDatabase(path.c_str(), kWorld, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr, 0xFF);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
  TLayer layer(path.c_str(), 0);
  layer.BeginRedaction({-1, -1, kColumns * 10 + 1, kRows * 10 + 1}, "");
  FillCells(layer);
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

// The cell layer in a map of its own, drawn into a 2000 x 1500 image.
struct CellMapScene {
  CellMapScene() : image(2000, 1500, QImage::Format_RGB32) {
    OpenOneLayerMap(map, bundles, "map-draw-bench", [](const std::string& layer) { FillCellLayer(layer); });
  }

  // One drawing of `window` filling the image, through the thematic filter when one is given.
  void Draw(const TUWindow& window, IThemeFilter* filter = nullptr) {
    records = 0;
    DrawMapInto(
        image, map, drawer, bundles, window, [this](std::int32_t) { ++records; }, filter);
  }

  // The same cells drawn from memory: each square filled and outlined, and its diagonal.
  int DrawFromMemory() {
    image.fill(Qt::white);
    const double scale =
        std::min(image.width() / (kWorld.XMax - kWorld.XMin), image.height() / (kWorld.YMax - kWorld.YMin));
    const auto device = [&](double x, double y) { return QPointF(x * scale, image.height() - y * scale); };
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    for (int i = 0; i < kColumns * kRows; ++i) {
      const double x = (i % kColumns) * kCell + 1, y = (i / kColumns) * kCell + 1;
      const QPointF ring[4] = {device(x, y), device(x + 8, y), device(x + 8, y + 8), device(x, y + 8)};
      painter.drawPolygon(ring, 4);
      painter.drawLine(device(x + 1, y + 1), device(x + 7, y + 7));
    }
    return kColumns * kRows;
  }

  QImage image;
  int records = 0;  // drawn by the last drawing
  TMap map;
  TBundles bundles;
  TPrimitives drawer;
};
