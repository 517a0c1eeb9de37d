// The image tool: bitmap images embedded in a map drawn at a point with a size in millimetres, their
// extent, and the entry points of the other embedded kinds.
#pragma once

#include "tools/drawing_tools.h"

namespace tools {

class NxImageX final : public IImageX {
public:
  void Free() override { delete this; }
  int DrawDIB(QPainter* dc, double width, double height, const QPoint* point, double angle, int flags,
              const std::uint8_t* image, std::size_t imageSize) override;
  int DrawHPD(QPainter* dc, double width, double height, const QPoint* point, double angle, int flags, int dataSize,
              const void* data, int count, const TPENDATA* penData) override;
  int CalculateImageXExtentPoints(QPainter* dc, double width, double height, const QPoint* point, double angle,
                                  int alignment, QPoint* out) override;
  // An embedded document's blob is drawn as its preview picture, or a framed placeholder with its
  // file name; data that is not a blob is refused.
  int DrawOLEObject(QPainter* dc, double width, double height, const QPoint* point, double angle, int alignment,
                    int dataSize, const void* data) override;
};

}  // namespace tools
