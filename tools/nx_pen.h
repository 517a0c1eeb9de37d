// The pen tool: plain polylines with a window-system pen, and shaped lines decorated by a line shape
// of the borrowed line-shape file.
#pragma once

#include <QPen>

#include "tools/drawing_tools.h"

namespace tools {

class NxPen final : public IPen {
public:
  void Free() override;
  int DrawSimple(QPainter* dc, int style, double width, std::uint32_t color, int count, const QPoint* points) override;
  int DrawShaped(QPainter* dc, int width, const std::uint32_t* colors, int shape, int count,
                 const QPoint* points) override;
  void Set_Shapes(const std::uint8_t* shapes) override;
  const std::uint8_t* Get_Shapes() override { return shapes_; }
  void HoldPainter(QPainter* dc) override;

  // Forgets the cached plain pen.
  virtual void DeletePen();

private:
  double PixelsPerMmY(QPainter& dc);
  struct CachedPen {
    bool valid = false;
    int style = 0;
    std::uint32_t color = 0;
    int width = 0;
    QPen pen;
  };
  CachedPen cached_;
  const std::uint8_t* shapes_ = nullptr;
  QPainter* held_ = nullptr;
  // The held painter's resolution, read once for its device: a map draws thousands of lines on it.
  const QPaintDevice* heldDevice_ = nullptr;
  double heldPixelsPerMm_ = 0;
};

}  // namespace tools
