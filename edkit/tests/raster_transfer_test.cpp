// Writing rasters into layer tiles: the tile sides and the tiling by floor, every depth written
// pixel for pixel, the edge tiles of a raster that ends inside them, merging into tiles written
// before, a two-colour layer whose palette is the raster's inverted, a stop and a failure in the
// middle of a run, a tile area held by another session, and the raster transformation by control
// points from the dialog to the tiles.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>

#include "edit_fixture.h"
#include "edkit/transform/dib_to_layerstore.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/raster_transform.h"
#include "edkit/transform/rt_params_dlg.h"
#include "layerstore/layer_errors.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/user_objects.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "rasterkit/dibitmap.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"

namespace raster_transfer_test {

using namespace edit_test;

// A scale and resolution that make a raster pixel one metre.
constexpr int kScale = 10000;
constexpr tagPOINT kDpi{254, 254};

// A pixel's value of the test rasters by its place: an index below the colour count, or a colour.
using TPattern = std::function<std::uint8_t(long long x, long long y)>;

std::vector<RGBQUAD> GreyPalette(int bits) {
  std::vector<RGBQUAD> palette;
  if (bits == 24) return palette;
  const int n = 1 << bits;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (n - 1));
    palette.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i), 0});
  }
  return palette;
}

// The colour of a 24-bit test pixel of value v: all three channels differ.
Pixel_un Colour(std::uint8_t v) { return {{v, static_cast<std::uint8_t>(v ^ 0x5A), 7}}; }

// A raster in memory at (x0, y0) of 1-metre pixels whose pixel at world (x, y) holds pattern(x, y).
std::unique_ptr<DIBitmap_cl> Raster(int bits, const std::vector<RGBQUAD>& palette, double x0, double y0, int width,
                                    int height, const TPattern& pattern) {
  DIBitmap_st d;
  d.originX = x0;
  d.originY = y0;
  d.width = static_cast<std::uint32_t>(width);
  d.height = static_cast<std::uint32_t>(height);
  d.bitCount = static_cast<std::uint8_t>(bits);
  d.colourCount = static_cast<std::uint16_t>(palette.size());
  d.palette = palette.empty() ? nullptr : palette.data();
  auto bitmap = std::make_unique<DIBitmap_cl>(d);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const std::uint8_t v =
          pattern(static_cast<long long>(std::floor(x0)) + col, static_cast<long long>(std::floor(y0)) + row);
      bitmap->SetPixel(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col),
                       bits == 24 ? Colour(v) : Pixel_un::FromIndex(v));
    }
  return bitmap;
}

// One stored tile as a bitmap, keyed by its lower corner.
struct TStoredTile {
  int info;
  std::unique_ptr<DIBitmap_cl> bitmap;
};

// Asks to stop at the n-th progress report of a run.
class StopAt : public TPulseReceiver {
public:
  explicit StopAt(int n) : n_(n) {}
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (state == psProgress && ++reports == n_) info->Stop = 1;
    return 0;
  }
  int reports = 0;

private:
  int n_;
};

class RasterTransfer : public EditFixture {
protected:
  std::string RasterLayer(const std::string& name, int bits, std::vector<RGBQUAD> palette = {}) {
    if (palette.empty()) palette = GreyPalette(bits);
    const std::string path = folder_ + name + "/";
    TLayer::CreateLayerDatabase(path.c_str(), {-10000, -10000, 10000, 10000}, kScale, 0.001, 0.001, kDpi,
                                static_cast<int>(palette.size()), palette.empty() ? nullptr : palette.data(), 0,
                                nullptr, map_test::kAllKinds);
    TUserObjects::CreateTable(path.c_str(), 0, nullptr);
    return path;
  }
  void Store(const std::string& path, DIBitmap_cl& raster, TPulseReceiver* progress = nullptr) {
    TDibToLayerstore store(path.c_str(), &raster, progress, raster.GetDIBnumColors(),
                           raster.GetDIBnumColors() ? raster.GetDIBpalette() : nullptr);
    store.Run();
  }
  // The tiles but the one of Info `skip`.
  std::map<std::pair<long long, long long>, TStoredTile> Tiles(const std::string& path, int skip = 0) {
    TLayer layer(path.c_str(), 0);
    auto& rs = *static_cast<TPrimitiveRS*>(layer.Get_Prim(prim_kind::Raster));
    std::vector<int> infos;
    db::Query q(layer.Get_Database(), "SELECT Info FROM RS ORDER BY Info");
    q.open();
    for (bool row = q.first(); row; row = q.next()) infos.push_back(static_cast<int>(q.field(0).asInt()));
    std::map<std::pair<long long, long long>, TStoredTile> tiles;
    for (int info : infos) {
      if (info == skip) continue;
      EXPECT_TRUE(rs.FindRecord(info));
      const TBitmapInfoHeader h = rs.Get_BitmapInfo();
      DIBitmap_st d;
      d.originX = rs.Get_Pos().x;
      d.originY = rs.Get_Pos().y;
      d.width = static_cast<std::uint32_t>(h.biWidth);
      d.height = static_cast<std::uint32_t>(h.biHeight);
      d.bitCount = static_cast<std::uint8_t>(h.biBitCount);
      d.colourCount = static_cast<std::uint16_t>(layer.Get_RasterColorsCount());
      d.palette = layer.Get_RasterColorPalettePtr();
      d.pixels = static_cast<const std::uint8_t*>(rs.Get_DIBits());
      tiles[{std::llround(d.originX), std::llround(d.originY)}] = {info, std::make_unique<DIBitmap_cl>(d)};
    }
    return tiles;
  }
  // Every pixel of every tile: what the pattern gives inside the raster's window, else `outside`.
  void ExpectTiles(const std::string& path, int bits, const TUWindow& raster, const TPattern& inside,
                   const TPattern& outside) {
    int wrong = 0;
    for (auto& [corner, tile] : Tiles(path)) {
      DIBitmap_cl& b = *tile.bitmap;
      for (std::uint32_t row = 0; row < b.DIBheight(); ++row)
        for (std::uint32_t col = 0; col < b.DIBwidth(); ++col) {
          const long long x = corner.first + col, y = corner.second + row;
          const bool in = x >= raster.XMin && x < raster.XMax && y >= raster.YMin && y < raster.YMax;
          const std::uint8_t want = in ? inside(x, y) : outside(x, y);
          const Pixel_un p = b.GetPixel(row, col);
          // Outside the raster a 24-bit tile is black.
          const Pixel_un colour = in ? Colour(want) : Pixel_un{};
          const bool same = bits == 24 ? std::equal(p.bytes, p.bytes + 3, colour.bytes) : p.Index() == want;
          if (!same && ++wrong <= 5)
            ADD_FAILURE() << "pixel at (" << x << ", " << y << ") is " << int(p.Index()) << ", not " << int(want);
        }
    }
    EXPECT_EQ(wrong, 0);
  }
  static std::uint8_t Zero(long long, long long) { return 0; }
};

TEST_F(RasterTransfer, TileSidesFollowTheDepthAndOtherDepthsAreRefused) {
  const std::pair<int, int> sides[] = {{1, 704}, {4, 360}, {8, 248}, {24, 144}};
  for (const auto& [bits, side] : sides) EXPECT_EQ(TDibToLayerstore::TileSide(bits), side) << bits;
  for (int bits : {0, 2, 16, 32}) {
    try {
      TDibToLayerstore::TileSide(bits);
      ADD_FAILURE() << bits;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Bad color bits!");
    }
  }
}

TEST_F(RasterTransfer, TilesAreIndexedByTheFloorOfTheirCorner) {
  struct Case {
    const char* name;
    TUWindow window;
    long long col0, col1, row0, row1;
  } cases[] = {
      {"300 x 150 at (1000, 2000)", {1000, 2000, 1300, 2150}, 6, 9, 13, 14},
      {"negative origin", {-10, -300, 5, -1}, -1, 0, -3, -1},
      {"wholly negative", {-289, -145, -1, -144}, -3, -1, -2, -1},
  };
  constexpr double kSide = 144;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TUWindow> tiles = TDibToLayerstore::TileWindows(c.window, kSide, kSide);
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>((c.col1 - c.col0 + 1) * (c.row1 - c.row0 + 1)));
    std::size_t i = 0;
    for (long long col = c.col0; col <= c.col1; ++col)
      for (long long row = c.row0; row <= c.row1; ++row, ++i) {
        EXPECT_EQ(tiles[i].XMin, kSide * col);
        EXPECT_EQ(tiles[i].YMin, kSide * row);
        EXPECT_EQ(tiles[i].XMax, kSide * (col + 1));
        EXPECT_EQ(tiles[i].YMax, kSide * (row + 1));
      }
  }
}

TEST_F(RasterTransfer, EveryDepthIsWrittenPixelForPixelIntoTheTilesItTouches) {
  struct Case {
    int bits;
    double x0, y0;
    int width, height;
    std::size_t tiles;
  } cases[] = {
      // The raster of 300 x 150 at (1000, 2000): columns 6 to 9, rows 13 to 14; column 9 gets
      // only the strip from 1296 to 1300.
      {24, 1000, 2000, 300, 150, 8},
      {8, -260, -10, 300, 30, 6},  // negative origin: the tiles left of and below zero
      {4, 350, 700, 20, 30, 4},
      {1, -5, 690, 12, 20, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string path = RasterLayer("d" + std::to_string(c.bits), c.bits);
    const int colours = c.bits == 24 ? 256 : 1 << c.bits;
    const TPattern pattern = [colours](long long x, long long y) {
      return static_cast<std::uint8_t>(((x * 7 + y * 13) % colours + colours) % colours);
    };
    auto raster = Raster(c.bits, GreyPalette(c.bits), c.x0, c.y0, c.width, c.height, pattern);
    Store(path, *raster);
    EXPECT_EQ(Tiles(path).size(), c.tiles);
    ExpectTiles(path, c.bits, raster->GetDIBwind(), pattern, &Zero);
  }
}

TEST_F(RasterTransfer, ASecondRasterMergesIntoTheTilesWrittenBefore) {
  const std::string path = RasterLayer("merge", 8);
  const auto one = [](long long, long long) -> std::uint8_t { return 1; };
  const auto two = [](long long, long long) -> std::uint8_t { return 2; };
  auto first = Raster(8, GreyPalette(8), 10, 10, 300, 100, one);
  auto second = Raster(8, GreyPalette(8), 200, 50, 100, 250, two);
  Store(path, *first);
  const auto before = Tiles(path);
  ASSERT_EQ(before.size(), 2u);
  Store(path, *second);
  const auto after = Tiles(path);
  // The two tiles of the first raster keep their rows; the second adds only the tiles above.
  ASSERT_EQ(after.size(), 4u);
  for (const auto& [corner, tile] : before) EXPECT_EQ(after.at(corner).info, tile.info);
  const TUWindow a = first->GetDIBwind(), b = second->GetDIBwind();
  ExpectTiles(path, 8, b, two, [&](long long x, long long y) -> std::uint8_t {
    return x >= a.XMin && x < a.XMax && y >= a.YMin && y < a.YMax ? 1 : 0;
  });
}

TEST_F(RasterTransfer, ALayerWithTilesKeepsItsPaletteAndARasterOfTheInvertedOneIsRemapped) {
  const std::vector<RGBQUAD> blackWhite{{0, 0, 0, 0}, {255, 255, 255, 0}};
  const std::vector<RGBQUAD> whiteBlack{{255, 255, 255, 0}, {0, 0, 0, 0}};
  const std::string path = RasterLayer("bw", 1, blackWhite);
  const auto stripes = [](long long x, long long) -> std::uint8_t { return x % 2 == 0; };
  auto first = Raster(1, blackWhite, 0, 0, 50, 50, stripes);
  Store(path, *first);
  // Index 0 of the second raster is white, which the layer stores as 1.
  const auto inverted = [](long long x, long long) -> std::uint8_t { return x % 3 != 0; };
  auto second = Raster(1, whiteBlack, 100, 0, 60, 40, inverted);
  Store(path, *second);
  {
    TLayer layer(path.c_str(), 0);
    ASSERT_EQ(layer.Get_RasterColorsCount(), 2);
    EXPECT_EQ(layer.Get_RasterColorPalettePtr()[0], blackWhite[0]);
    EXPECT_EQ(layer.Get_RasterColorPalettePtr()[1], blackWhite[1]);
  }
  const TUWindow a = first->GetDIBwind(), b = second->GetDIBwind();
  ExpectTiles(
      path, 1, b, [&](long long x, long long y) -> std::uint8_t { return !inverted(x, y); },
      [&](long long x, long long y) -> std::uint8_t {
        return x >= a.XMin && x < a.XMax && y >= a.YMin && y < a.YMax ? stripes(x, y) : 0;
      });
}

TEST_F(RasterTransfer, AStopKeepsTheTilesDoneAndAFailureLeavesTheTilesAsTheyWere) {
  const auto one = [](long long, long long) -> std::uint8_t { return 1; };
  const auto two = [](long long, long long) -> std::uint8_t { return 2; };
  // Six tiles of 248 pixels: three columns by two rows.
  auto raster = Raster(8, GreyPalette(8), 0, 0, 700, 400, one);
  const std::string stopped = RasterLayer("stop", 8);
  StopAt stop(2);
  EXPECT_THROW(Store(stopped, *raster, &stop), EUserBreak);
  EXPECT_EQ(Tiles(stopped).size(), 2u);
  {
    // The session of the stopped run is over: its area is free again.
    TLayer layer(stopped.c_str(), 0);
    EXPECT_NO_THROW(layer.BeginRedaction(map_test::kWholeQuad, ""));
    layer.CancelRedaction();
  }

  const std::string failed = RasterLayer("fail", 8);
  Store(failed, *raster);
  const auto before = Tiles(failed);
  ASSERT_EQ(before.size(), 6u);
  // The third tile of the run is damaged: reading it to merge fails after two were written.
  {
    db::Table t(db::Database::open(failed), "RS");
    t.open();
    ASSERT_TRUE(t.locate({"Info"}, {db::Value(before.at({248, 0}).info)}));
    t.edit();
    t.field(rs_field::RSDIBdata).setBytes(std::string(64, '\x5a'));
    t.post();
  }
  auto over = Raster(8, GreyPalette(8), 0, 0, 700, 400, two);
  try {
    Store(failed, *over);
    ADD_FAILURE() << "the damaged tile was read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.HelpContext(), layer_error::kDatabaseDamaged);
  }
  const auto after = Tiles(failed, before.at({248, 0}).info);
  ASSERT_EQ(after.size(), 5u);
  for (auto& [corner, tile] : after) EXPECT_EQ(tile.bitmap->GetPixel(0, 0).Index(), 1) << corner.first;
}

TEST_F(RasterTransfer, AnAreaHeldByAnotherSessionIsRefusedBeforeAnyTileIsWritten) {
  const std::string path = RasterLayer("held", 24);
  TLayer other(path.c_str(), 0);
  other.BeginRedaction({0, 0, 100, 100}, "");
  auto raster = Raster(24, {}, 50, 50, 20, 20, &Zero);
  try {
    Store(path, *raster);
    ADD_FAILURE() << "written over a held area";
  } catch (const Exception& e) {
    EXPECT_EQ(e.HelpContext(), layer_error::kRedactionRefused);
  }
  other.CancelRedaction();
  EXPECT_TRUE(Tiles(path).empty());
}

class RasterTransform : public RasterTransfer {
protected:
  void AddPair(CRasterTransform& t, TUPoint raster, TUPoint geo) {
    InDialog<TFixCoordDlg>([geo](TFixCoordDlg& d) {
      d.edGeoX->setText(QString::number(geo.y, 'f', 3));
      d.edGeoY->setText(QString::number(geo.x, 'f', 3));
      d.bnOK->click();
    });
    EXPECT_TRUE(t.AddRasterPoint(raster));
  }
};

TEST_F(RasterTransform, ControlPointsOfAShiftBringTheRasterIntoTheLayer) {
  const std::string path = RasterLayer("moved", 8);
  TLayer layer(path.c_str(), 0);
  const auto five = [](long long, long long) -> std::uint8_t { return 5; };
  auto raster = Raster(8, GreyPalette(8), 0, 0, 100, 60, five);
  CRasterTransform t;
  // The sheet's corners belong 1000 m east and 500 m north.
  for (const TUPoint p : {TUPoint{0, 0}, TUPoint{100, 0}, TUPoint{0, 60}, TUPoint{100, 60}})
    AddPair(t, p, {p.x + 1000, p.y + 500});
  InDialog<TRTParamsDlg>([](TRTParamsDlg& d) {
    EXPECT_TRUE(d.bnOK->isEnabled());
    d.TogglePair(4);  // three pairs are enough
    d.bnOK->click();
  });
  EXPECT_TRUE(t.Transform(&layer, raster.get(), nullptr));
  EXPECT_EQ(t.UsedRasterPoints.Count(), 3);
  EXPECT_TRUE(boxes.empty());
  const auto tiles = Tiles(path);
  ASSERT_FALSE(tiles.empty());
  // Well inside the moved sheet the pixels carry its colour; the layer took the raster's palette,
  // cut down to the one colour used.
  const TUPoint inside{1050, 530};
  bool found = false;
  for (const auto& [corner, tile] : tiles) {
    const double cx = inside.x - corner.first, cy = inside.y - corner.second;
    if (cx < 0 || cy < 0 || cx >= tile.bitmap->DIBwidth() || cy >= tile.bitmap->DIBheight()) continue;
    found = true;
    const Pixel_un p = tile.bitmap->GetPixel(static_cast<std::uint32_t>(cy), static_cast<std::uint32_t>(cx));
    EXPECT_EQ(tile.bitmap->GetPixelClr(p), GreyPalette(8)[5]);
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(stalled);
}

TEST_F(RasterTransform, AFailedTransferIsShownAndAnswersFalse) {
  const std::string path = RasterLayer("refused", 24);
  TLayer layer(path.c_str(), 0);
  TLayer other(path.c_str(), 0);
  other.BeginRedaction(map_test::kWholeQuad, "");
  auto raster = Raster(24, {}, 0, 0, 40, 40, &Zero);
  CRasterTransform t;
  for (const TUPoint p : {TUPoint{0, 0}, TUPoint{40, 0}, TUPoint{0, 40}}) AddPair(t, p, {p.x + 10, p.y + 10});
  InDialog<TRTParamsDlg>([](TRTParamsDlg& d) { d.bnOK->click(); });
  EXPECT_FALSE(t.Transform(&layer, raster.get(), nullptr));
  ASSERT_EQ(boxes.size(), 1u);
  std::string text;
  Nxerrors::LoadResStrEx(layer_error::kRedactionRefused, text);
  EXPECT_EQ(boxes[0].text, text);
  other.CancelRedaction();
  EXPECT_TRUE(Tiles(path).empty());
  EXPECT_FALSE(stalled);
}

}  // namespace raster_transfer_test
