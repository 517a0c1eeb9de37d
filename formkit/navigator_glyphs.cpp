// Arrows and bars for the moves, plus and minus for insert and delete, a triangle for edit, a
// tick and a cross for post and cancel, a round arrow for refresh.
#include "formkit/navigator_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The arrow fills the columns x to x + 5 whichever way it points, from y 3 to 13 with its tip at y
// 8. With left set and x = 7 the tip is at (7, 8) and the upright edge at x 12.
QPainterPath triangle(bool left, int x) {
  QPainterPath path;
  if (left) {
    path.moveTo(x + 5, 3);
    path.lineTo(x, 8);
    path.lineTo(x + 5, 13);
  } else {
    path.moveTo(x, 3);
    path.lineTo(x + 5, 8);
    path.lineTo(x, 13);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

// Shapes are filled without an outline by default; the cases that stroke lines set a pen of their
// own first, as nothing would show without one.
QIcon NavigatorGlyph(TNavigateBtn button) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0, 0, 0), green(0, 128, 0), red(160, 0, 0);
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  switch (button) {
    // The bar ends at x 6 and the arrow begins at x 7, so the two stay apart.
    case nbFirst:
      p.drawRect(4, 3, 2, 10);
      p.drawPath(triangle(true, 7));
      break;
    case nbPrior: p.drawPath(triangle(true, 5)); break;
    case nbNext: p.drawPath(triangle(false, 6)); break;
    case nbLast:
      p.drawPath(triangle(false, 4));
      p.drawRect(10, 3, 2, 10);
      break;
    case nbInsert:
      p.drawRect(7, 3, 2, 10);
      p.drawRect(3, 7, 10, 2);
      break;
    case nbDelete: p.drawRect(3, 7, 10, 2); break;
    case nbEdit: {
      QPainterPath up;
      up.moveTo(3, 12);
      up.lineTo(8, 4);
      up.lineTo(13, 12);
      up.closeSubpath();
      p.drawPath(up);
      break;
    }
    case nbPost:
      p.setPen(QPen(green, 2));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 12), QPoint(13, 4)}));
      break;
    case nbCancel:
      p.setPen(QPen(red, 2));
      p.drawLine(4, 4, 12, 12);
      p.drawLine(12, 4, 4, 12);
      break;
    case nbRefresh:
      p.setPen(QPen(ink, 1.5));
      p.setBrush(Qt::NoBrush);
      // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: the arc runs
      // from the top by way of the left and the bottom to the right, leaving the upper right
      // quarter open. The arrow head below sits at its top end.
      p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(11, 3), QPoint(8, 6)}));
      break;
  }
  return QIcon(pixmap);
}
