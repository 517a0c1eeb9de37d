// TDibToLayerstore: writes a bitmap placed in map coordinates into a layer as raster tiles of the
// layer's format, merging it into the tiles already there. Built, run once, destroyed; while it
// runs, an editing session on the tiles' area keeps other sessions out of it.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/coordinates.h"
#include "utils/rgb_quad.h"

class DIBitmap_cl;
class TLayer;
class TPulseReceiver;

class TDibToLayerstore {
public:
  // The layer of the folder is opened on its own, writing directly. Its raster palette is set
  // from the source palette while it holds no tiles (24-bit layers have none).
  TDibToLayerstore(const char* folder, DIBitmap_cl* bitmap, TPulseReceiver* progress, int colourCount,
                   const RGBQUAD* palette);
  // Ends the session of the run; the tiles written stay.
  ~TDibToLayerstore();
  TDibToLayerstore(const TDibToLayerstore&) = delete;
  TDibToLayerstore& operator=(const TDibToLayerstore&) = delete;

  // All tiles are one transaction: a failure leaves the layer's tiles as they were; a stop asked
  // for through the progress receiver keeps the tiles done before it and raises EUserBreak.
  void Run();

  // The side of a square tile in pixels for the layer's colour depth; "Bad color bits!" for a
  // depth that has none.
  static int TileSide(int colorBits);
  // The tiles of size (w, h) that the window touches, columns outer, rows inner; a tile's index
  // is the floor of its corner's coordinate over its size, so a negative coordinate lies in the
  // tile left of (or below) zero.
  static std::vector<TUWindow> TileWindows(const TUWindow& window, double w, double h);

private:
  void WriteTile(const TUWindow& tile, const TUWindow& part, const std::uint16_t* relation);

  TLayer* layer_;
  DIBitmap_cl* bitmap_;
  TPulseReceiver* progress_;
};
