// The rotated extent rectangle of a text, symbol or image as the closed ring of five device points.
#pragma once

class QPoint;

namespace tools {

// The rectangle (left, top, width, height) relative to the anchor, rotated counter-clockwise by
// `angle` on the screen and moved to the anchor; coordinates rounded half away from zero.
void RotatedExtent(int left, int top, int width, int height, double angle, const QPoint& anchor, QPoint* out);

}  // namespace tools
