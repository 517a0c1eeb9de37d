// The brush tool: fills polygons (one or more rings, alternate filling) with a plain colour, a hatch
// brush of the window system, or up to two families of line hatches at any angle and spacing.
#pragma once

#include "tools/drawing_tools.h"

namespace tools {

class NxBrush final : public IBrush {
public:
  void Free() override { delete this; }
  int DrawSimple(QPainter* dc, int style, std::uint32_t color, int pointCount, const QPoint* points, int partCount,
                 const int* partSizes) override;
  int DrawHatched(QPainter* dc, int style, std::uint32_t color, int familyCount, const int* penStyles,
                  const std::uint32_t* colors, const double* angles, const double* offsets, const double* spacings,
                  int pointCount, const QPoint* points, int partCount, const int* partSizes) override;
};

}  // namespace tools
