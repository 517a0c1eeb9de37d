// The value types in which every library passes world and device coordinates: points, windows,
// quads and rectangles. Header-only, so that a library that only passes them links nothing.
#pragma once

#include <cstdint>

// A world point in the map's coordinate system (metres).
struct TUPoint {
  double x;
  double y;
  bool operator==(const TUPoint&) const = default;
};
using PUPoint = TUPoint*;
using TUPointArr = TUPoint[];
using PUPointArr = TUPoint*;

// A device point (pixels, y grows downwards).
struct TDPoint {
  std::int32_t X;
  std::int32_t Y;
};
using PDPoint = TDPoint*;
using TDPointArr = TDPoint[];
using PDPointArr = TDPoint*;

// A world window, minimum corner first. The window with all 32 bytes zero means "no window".
struct TUWindow {
  double XMin;
  double YMin;
  double XMax;
  double YMax;
};
using PUWindow = TUWindow*;

// An integer window: the unit of area locks and raster tiles.
struct TQuadWindow {
  std::int32_t XMin;
  std::int32_t YMin;
  std::int32_t XMax;
  std::int32_t YMax;
};

// A device rectangle (y grows downwards; Right and Bottom are exclusive).
struct TDRect {
  std::int32_t Left;
  std::int32_t Top;
  std::int32_t Right;
  std::int32_t Bottom;
};
