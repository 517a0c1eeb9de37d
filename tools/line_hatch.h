// The lines of one hatch family over a clip box: parallel lines at an angle, the spacing apart
// along the x axis (horizontal lines: vertically), shifted by the offset.
#pragma once

#include <QLine>
#include <QPolygon>
#include <QRect>

#include <vector>

#include "tools/device_metrics.h"

namespace tools {

struct HatchFamily {
  double angle = 0;    // degrees, counter-clockwise
  double offset = 0;   // millimetres
  double spacing = 0;  // millimetres; below 0.01 the family has no lines
};

// Lines that cover `box` (device pixels, y down); each runs from where it enters the box's left or
// lower (upper) side to where it leaves it, or beyond: the caller clips.
std::vector<QLine> HatchLines(const HatchFamily& family, const QRect& box, const PixelsPerMm& ppm);

// The parts of the lines inside the rings, by the alternate rule. Cutting the lines is far cheaper
// than drawing them through a polygonal clip region, which the painter does pixel by pixel.
std::vector<QLineF> ClipToRings(const std::vector<QLine>& lines, const std::vector<QPolygon>& rings);

}  // namespace tools
