// Pen styles with the window system's dash lengths (in pixels of a one-pixel pen) and hatch styles.
#include "tools/paint_style.h"

#include <QList>

namespace tools {

QPen PenOf(int style, std::uint32_t color, int pixelWidth) {
  QPen pen(ColorOf(color));
  pen.setWidth(pixelWidth <= 1 ? 0 : pixelWidth);
  // Wide pens of the window system have round ends and joins.
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  switch (style) {
    case 1: pen.setDashPattern({18, 6}); break;
    case 2: pen.setDashPattern({3, 3}); break;
    case 3: pen.setDashPattern({9, 6, 3, 6}); break;
    case 4: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: break;  // solid and inside frame
  }
  if (style >= 1 && style <= 4) pen.setCapStyle(Qt::FlatCap);
  return pen;
}

Qt::BrushStyle HatchPatternOf(int hatchStyle) {
  switch (hatchStyle) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

}  // namespace tools
