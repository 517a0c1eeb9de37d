// Plain lines: styled pens are one pixel wide, as the window system draws them; the last pen is kept
// for the next line of the same style, colour and width. Changing a painter's pen makes the raster
// engine set up its stroker and span data again, so on a held painter a pen already there is kept.
#include "tools/nx_pen.h"

#include <QPainter>

#include "tools/device_metrics.h"
#include "tools/line_shape.h"
#include "tools/paint_style.h"
#include "tools/shaped_line.h"
#include "tools/status_codes.h"

namespace tools {

void NxPen::Free() {
  DeletePen();
  delete this;
}

void NxPen::DeletePen() { cached_ = {}; }

namespace {

constexpr int kNullStyle = 5;

// Puts back the pen and brush a line found on a painter that is not held.
class KeptPainterTools {
public:
  KeptPainterTools(QPainter& dc, bool held) : dc_(held ? nullptr : &dc) {
    if (dc_ == nullptr) return;
    pen_ = dc.pen();
    brush_ = dc.brush();
  }
  ~KeptPainterTools() {
    if (dc_ == nullptr) return;
    dc_->setPen(pen_);
    dc_->setBrush(brush_);
  }
  KeptPainterTools(const KeptPainterTools&) = delete;
  KeptPainterTools& operator=(const KeptPainterTools&) = delete;

private:
  QPainter* dc_;
  QPen pen_;
  QBrush brush_;
};

}  // namespace

void NxPen::HoldPainter(QPainter* dc) {
  held_ = dc;
  heldDevice_ = nullptr;
}

double NxPen::PixelsPerMmY(QPainter& dc) {
  if (&dc != held_) return DevicePixelsPerMm(dc).y;
  // A held painter may be ended and begun on another device while it is held.
  if (dc.device() != heldDevice_) {
    heldDevice_ = dc.device();
    heldPixelsPerMm_ = DevicePixelsPerMm(dc).y;
  }
  return heldPixelsPerMm_;
}

int NxPen::DrawSimple(QPainter* dc, int style, double width, std::uint32_t color, int count, const QPoint* points) {
  if (dc == nullptr || points == nullptr || count < 0) return kBadArguments;
  if (style == kNullStyle) return kOk;  // the null pen leaves no ink
  const int pixels = style == 0 ? Truncate(PixelsPerMmY(*dc) * width) : 0;
  if (!cached_.valid || cached_.style != style || cached_.color != color || cached_.width != pixels)
    cached_ = {true, style, color, pixels, PenOf(style, color, pixels)};
  if (dc == held_) {
    if (dc->pen() != cached_.pen) dc->setPen(cached_.pen);
    dc->drawPolyline(points, count);
    return kOk;
  }
  const QPen previous = dc->pen();
  dc->setPen(cached_.pen);
  dc->drawPolyline(points, count);
  dc->setPen(previous);
  return kOk;
}

int NxPen::DrawShaped(QPainter* dc, int width, const std::uint32_t* colors, int shape, int count,
                      const QPoint* points) {
  if (dc == nullptr || colors == nullptr || points == nullptr || count <= 0) return kBadArguments;
  if (shapes_ == nullptr) return kShapesNotInitialized;
  if (shape < 0 || shape >= ShapeCount(shapes_)) return kBadShapeIndex;
  const std::optional<LineShape> entry = ReadLineShape(shapes_, shape);
  if (!entry) return kBadArguments;  // a damaged entry is drawn as nothing
  const KeptPainterTools kept(*dc, dc == held_);
  ShapedLine(*dc, *entry, width, colors).Draw(count, points);
  return kOk;
}

void NxPen::Set_Shapes(const std::uint8_t* shapes) { shapes_ = IsShapeFile(shapes) ? shapes : nullptr; }

}  // namespace tools
