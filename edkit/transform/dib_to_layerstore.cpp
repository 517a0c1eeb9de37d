// Writing a bitmap into a layer's raster tiles.
#include "edkit/transform/dib_to_layerstore.h"

#include <cmath>
#include <memory>

#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/transaction.h"
#include "rasterkit/dibitmap.h"
#include "rasterkit/raii_system_func.h"
#include "utils/exception.h"
#include "utils/transform_helpers.h"

namespace {

// Tile sides by colour depth: each tile's pixels fit in 64 kB.
struct TTileFormat {
  int bits, side;
};
constexpr TTileFormat kTileFormats[] = {{1, 704}, {4, 360}, {8, 248}, {24, 144}};
constexpr int kTrueColourBits = 24;
constexpr char kRedactionText[] = "Processing DIB!";

TPrimitiveRS& Tiles(TLayer& layer) { return *static_cast<TPrimitiveRS*>(layer.Get_Prim(prim_kind::Raster)); }

int Pixels(double length, double pixelSize) { return static_cast<int>(std::floor(length / pixelSize + 0.5)); }

}  // namespace

TDibToLayerstore::TDibToLayerstore(const char* folder, DIBitmap_cl* bitmap, TPulseReceiver* progress, int colourCount,
                                   const RGBQUAD* palette)
    : layer_(TLayer::New(folder, 0)), bitmap_(bitmap), progress_(progress) {
  layer_->DirectWrite = 1;
  const int bits = layer_->Get_RasterColorBits();
  if (bits == kTrueColourBits || Tiles(*layer_).Get_HasPrimitives()) return;
  RGBQUAD* target = layer_->Get_RasterColorPalettePtr();
  const auto targetCount = static_cast<std::uint16_t>(layer_->Get_RasterColorsCount());
  if (colourCount <= 0 || !palette) {
    const std::vector<RGBQUAD> base = DIBitmap_cl::BasePalette(static_cast<std::uint8_t>(bits));
    std::copy(base.begin(), base.begin() + std::min<std::size_t>(base.size(), targetCount), target);
  } else if (colourCount > targetCount) {
    std::vector<RGBQUAD> reduced(palette, palette + colourCount);
    DIBitmap_cl::ReducePalette(static_cast<std::uint16_t>(colourCount), reduced.data(), targetCount);
    std::copy(reduced.begin(), reduced.begin() + targetCount, target);
  } else {
    std::fill(target, target + targetCount, RGBQUAD{});
    std::copy(palette, palette + colourCount, target);
  }
  layer_->UpdateRasterColorPalette();
}

TDibToLayerstore::~TDibToLayerstore() {
  try {
    if (layer_->Get_InRedaction()) layer_->CancelRedaction();
  } catch (...) {
    // A destructor must not throw; the tiles are written and the slot is freed with the handle.
  }
  TLayer::Delete(layer_);
}

int TDibToLayerstore::TileSide(int colorBits) {
  for (const TTileFormat& f : kTileFormats)
    if (f.bits == colorBits) return f.side;
  throw Exception("Bad color bits!");
}

std::vector<TUWindow> TDibToLayerstore::TileWindows(const TUWindow& window, double w, double h) {
  std::vector<TUWindow> tiles;
  const auto first = [](double v, double size) { return static_cast<long long>(std::floor(v / size)); };
  for (long long c = first(window.XMin, w); c <= first(window.XMax, w); ++c)
    for (long long r = first(window.YMin, h); r <= first(window.YMax, h); ++r)
      tiles.push_back({w * c, h * r, w * (c + 1), h * (r + 1)});
  return tiles;
}

void TDibToLayerstore::Run() {
  const int side = TileSide(layer_->Get_RasterColorBits());
  double px = 0, py = 0;
  layer_->Get_RasterPixelSize(px, py);
  const TUWindow window = bitmap_->GetDIBwind();
  const std::vector<TUWindow> tiles = TileWindows(window, side * px, side * py);
  if (tiles.empty()) return;
  const TUWindow all{tiles.front().XMin, tiles.front().YMin, tiles.back().XMax, tiles.back().YMax};
  layer_->BeginRedaction(TLayer::WindToQuad(all), kRedactionText);
  const float step = RAII_SystemFunc::Step(static_cast<unsigned>(tiles.size()));

  // Pixels of another palette are mapped to the layer's colours, also in a two-colour layer,
  // whose palette may be the raster's inverted. The mapping works on a copy, so that the layer's
  // palette stays as its tiles were written with.
  std::vector<std::uint16_t> relation;
  const int bits = layer_->Get_RasterColorBits();
  if (bits != kTrueColourBits) {
    std::vector<RGBQUAD> target(layer_->Get_RasterColorPalettePtr(),
                                layer_->Get_RasterColorPalettePtr() + layer_->Get_RasterColorsCount());
    DIBitmap_st description;
    description.bitCount = static_cast<std::uint8_t>(bits);
    description.colourCount = static_cast<std::uint16_t>(target.size());
    description.palette = target.data();
    if (DIBitmap_cl::isRelTableNeeded(*bitmap_, description)) {
      relation.resize(bitmap_->GetDIBnumColors());
      DIBitmap_cl::ColorMap(description.colourCount, target.data(), bitmap_->GetDIBnumColors(),
                            bitmap_->GetDIBpalette(), 0, relation.data());
    }
  }

  TTransaction transaction(*layer_->Get_Database());
  try {
    RAII_SystemFunc progress(progress_);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      TUWindow part{};
      if (!Transformhelpers::UWindow_Intersect(tiles[i], window, &part) || part.XMax <= part.XMin ||
          part.YMax <= part.YMin)
        continue;
      WriteTile(tiles[i], part, relation.empty() ? nullptr : relation.data());
      progress(RAII_SystemFunc::Percent(static_cast<unsigned>(i + 1), step));
    }
  } catch (const EUserBreak&) {
    transaction.Commit();
    throw;
  }
  transaction.Commit();
}

void TDibToLayerstore::WriteTile(const TUWindow& tile, const TUWindow& part, const std::uint16_t* relation) {
  TPrimitiveRS& rs = Tiles(*layer_);
  double px = 0, py = 0;
  layer_->Get_RasterPixelSize(px, py);
  DIBitmap_st description;
  description.originX = tile.XMin;
  description.originY = tile.YMin;
  description.pixelSizeX = px;
  description.pixelSizeY = py;
  description.bitCount = static_cast<std::uint8_t>(layer_->Get_RasterColorBits());
  description.colourCount = static_cast<std::uint16_t>(layer_->Get_RasterColorsCount());
  description.palette = layer_->Get_RasterColorPalettePtr();
  const bool existing = rs.FindTile(tile);
  if (existing) {
    const TBitmapInfoHeader header = rs.Get_BitmapInfo();
    description.width = static_cast<std::uint32_t>(header.biWidth);
    description.height = static_cast<std::uint32_t>(header.biHeight);
    description.pixels = static_cast<const std::uint8_t*>(rs.Get_DIBits());
  } else {
    description.width = static_cast<std::uint32_t>(Pixels(tile.XMax - tile.XMin, px));
    description.height = static_cast<std::uint32_t>(Pixels(tile.YMax - tile.YMin, py));
  }
  DIBitmap_cl bitmap(description);
  if (!existing) bitmap.SetDIBpixels(Pixel_un{}, 0, 0, description.width, description.height, 0);
  bitmap.CopyFrom(*bitmap_, relation, 0, nullptr, part.XMin, part.YMin, part.XMax - part.XMin, part.YMax - part.YMin,
                  part.XMin - tile.XMin, part.YMin - tile.YMin, 0);

  layer_->BeginUpdate();
  if (existing) {
    rs.ModifyRecord();
  } else {
    rs.InsertRecord();
    rs.Set_Window(tile);
    rs.Set_Pos({tile.XMin, tile.YMin});
  }
  rs.Set_DIBits(bitmap.GetDIBdataRef(), {static_cast<int>(bitmap.DIBwidth()), static_cast<int>(bitmap.DIBheight())});
  rs.PostRecord(true, true);
  layer_->ApplyUpdate();
}
