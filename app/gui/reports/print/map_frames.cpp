// The three map frames: their bands, lines and texts.
#include "app/gui/reports/print/map_frames.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <string>

#include "app/gui/reports/print/frame_dlgs.h"
#include "shapecore/nomenclature.h"

namespace {

// Lays out and draws the frames round a printed map. CalcLayout widens the map's rectangle by a
// band on each side and hands back the outer rectangle, which Draw then takes to place lines and
// texts. Both set the device first, because each length goes through MmToDevice, which throws
// without one. DrawLines is shared by the three frames, while the texts in the bands are placed by
// the double and the nomenclature frame themselves.
constexpr double kInnerLineMm = 0.1;
constexpr double kDoubleOuterLineMm = 1;
constexpr double kDoubleFontMm = 5;
constexpr double kNomenOuterLineMm = 0.5;
constexpr double kNomenFontMm = 4;

int Width(const TDRect& r) { return r.Right - r.Left; }
int Height(const TDRect& r) { return r.Bottom - r.Top; }

// Square caps and mitred joins fill the corners, also the one where the outer line starts and
// ends, since a polyline does not join its two ends.
QPen SolidPen(int width) { return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// The face with the cell height (ascent and descent) given in dots on the device.
QFont CellFont(const char* face, int cellHeight, const QPaintDevice* device) {
  QFont font(face);
  font.setPixelSize(std::max(1, cellHeight));
  // The pixel size sets the em square, not ascent plus descent, so the size is corrected once in
  // proportion: for 40 wanted and 46 measured, 40 * 40 / 46 gives 35.
  const int measured = QFontMetrics(font, device).height();
  if (measured > 0 && measured != cellHeight)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cellHeight) * cellHeight / measured))));
  return font;
}

}  // namespace

void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
  // drawText takes the baseline, so the ascent is added to come down from the cell's top.
  painter.drawText(QPointF(x, y + painter.fontMetrics().ascent()), text);
}

void CMapFrameBase::CalcLayout(QPaintDevice* reference, const TDRect& rect, TDRect& inner, TDRect& outer) {
  SetDevice(reference);
  // With an 8 mm band at 96 dots per inch the band is 30 dots and both are 60: a map from 0 to 500
  // gets an outer rectangle from 0 to 560 and an inner one from 30 to 530.
  const int band = MmToDevice(BandMm()), both = MmToDevice(2 * BandMm());
  outer = {rect.Left, rect.Top, rect.Right + both, rect.Bottom + both};
  inner = {outer.Left + band, outer.Top + band, outer.Right - band, outer.Bottom - band};
}

void CMapFrameBase::DrawLines(QPainter& painter, const TDRect& r, double outerPenMm, double innerBandMm) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(SolidPen(MmToDevice(outerPenMm)));
  const QPoint ring[] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}};
  painter.drawPolyline(ring, 5);
  // The single frame passes 0 and gets the outer line alone.
  if (innerBandMm <= 0) return;
  const int m = MmToDevice(innerBandMm);
  painter.setPen(SolidPen(MmToDevice(kInnerLineMm)));
  // Each inner line runs the full length of the frame, so they cross and cut off a square in every
  // corner, where the double frame centres the sheet's number.
  painter.drawLine(r.Left + m, r.Top, r.Left + m, r.Bottom);
  painter.drawLine(r.Right - m, r.Top, r.Right - m, r.Bottom);
  painter.drawLine(r.Left, r.Top + m, r.Right, r.Top + m);
  painter.drawLine(r.Left, r.Bottom - m, r.Right, r.Bottom - m);
}

void CSimpleFrame::Draw(QPainter& painter, const TDRect& rect) {
  // The density comes from the painter's own device, whichever one the layout was made for.
  SetDevice(painter.device());
  painter.save();
  DrawLines(painter, rect, LineWidth, 0);
  painter.restore();
}

bool CSimpleFrame::EditSettings() {
  // The dialog writes straight into LineWidth, which is also the band, so a new width needs a new
  // CalcLayout.
  TSimpleFrameDlg dialog(LineWidth);
  return dialog.exec() == QDialog::Accepted;
}

void CDoubleFrame::Draw(QPainter& painter, const TDRect& r) {
  SetDevice(painter.device());
  painter.save();
  DrawLines(painter, r, kDoubleOuterLineMm, kBandMm);
  painter.setPen(Qt::black);
  painter.setFont(CellFont("Arial", MmToDevice(kDoubleFontMm), painter.device()));
  const int m = MmToDevice(kBandMm);
  const QFontMetrics metrics = painter.fontMetrics();
  // The place function gets the text's width and height and returns the top-left corner of its
  // cell.
  auto at = [&](const QString& text, auto place) {
    if (text.isEmpty()) return;
    const int cx = metrics.horizontalAdvance(text), cy = metrics.height();
    const QPoint p = place(cx, cy);
    DrawTextAt(painter, p.x(), p.y(), text);
  };
  // Centres in the band: 20 dots of text in a band of 60 start 20 dots in. A wider text gives a
  // negative offset and sticks out evenly, 80 dots starting at -10.
  const auto leftX = [&](int cx) { return (m - cx) / 2 + r.Left; };
  const auto rightX = [&](int cx) { return r.Right - m + (m - cx) / 2; };
  const auto topY = [&](int cy) { return (m - cy) / 2 + r.Top; };
  const auto bottomY = [&](int cy) { return r.Bottom - m + (m - cy) / 2; };
  const auto middleX = [&](int cx) { return r.Left + (Width(r) - cx) / 2; };
  at(Current, [&](int cx, int cy) { return QPoint(leftX(cx), topY(cy)); });
  at(Current, [&](int cx, int cy) { return QPoint(rightX(cx), topY(cy)); });
  at(Current, [&](int cx, int cy) { return QPoint(rightX(cx), bottomY(cy)); });
  at(Current, [&](int cx, int cy) { return QPoint(leftX(cx), bottomY(cy)); });
  at(Above, [&](int cx, int cy) { return QPoint(middleX(cx), topY(cy)); });
  at(Below, [&](int cx, int cy) { return QPoint(middleX(cx), bottomY(cy)); });
  at(Left, [&](int cx, int cy) { return QPoint(leftX(cx), r.Top + (Height(r) - cy) / 2); });
  at(Right, [&](int cx, int cy) { return QPoint(rightX(cx), r.Top + (Height(r) - cy) / 2); });
  painter.restore();
}

bool CDoubleFrame::EditSettings() {
  // The frame passes itself as its FrameSheetNumbers base, so OK changes its own fields.
  TDoubleFrameDlg dialog(*this);
  return dialog.exec() == QDialog::Accepted;
}

void CNomenFrame::SetSheet(const QString& name, double scale) {
  Above.clear(), Below.clear(), Left.clear(), Right.clear();
  try {
    std::string west, north, east, south;
    TUWindow w{};
    // These four names are the first answer; a neighbour found by position below replaces its
    // name, and the others keep it.
    EvalNomenklatur(name.toStdString().c_str(), scale, &west, &north, &east, &south, &w);
    Left = QString::fromStdString(west), Above = QString::fromStdString(north);
    Right = QString::fromStdString(east), Below = QString::fromStdString(south);
    // A point 1 m inside the lower-left corner: the sheet's own zone serves all four neighbours.
    int zone = 0;
    // Northing goes first, here and in the neighbour lookup. Without a zone the names from the
    // call above stay.
    if (!Calc_Zona(w.YMin + 1, w.XMin + 1, &zone)) return;
    const int whole = static_cast<int>(scale);
    auto neighbour = [&](QString& field, double northing, double easting) {
      std::string found;
      if (Calc_NomerKartenList(whole, zone, northing, easting, &found)) field = QString::fromStdString(found);
    };
    const double midY = w.YMin + (w.YMax - w.YMin) * 0.5, midX = w.XMin + (w.XMax - w.XMin) * 0.5;
    // Each probe lies 1 m beyond the middle of a side, away from the corners, where other sheets
    // meet.
    neighbour(Left, midY, w.XMin - 1);
    neighbour(Above, w.YMax + 1, midX);
    neighbour(Right, midY, w.XMax + 1);
    neighbour(Below, w.YMin - 1, midX);
  } catch (const std::exception&) {
    // The exception may come after some names were set, so all four are cleared rather than left
    // half filled.
    Above.clear(), Below.clear(), Left.clear(), Right.clear();
  }
}

void CNomenFrame::Draw(QPainter& painter, const TDRect& r) {
  SetDevice(painter.device());
  painter.save();
  DrawLines(painter, r, kNomenOuterLineMm, kBandMm);
  painter.setPen(Qt::black);
  painter.setFont(CellFont("Times New Roman", MmToDevice(kNomenFontMm), painter.device()));
  const int m = MmToDevice(kBandMm);
  const QFontMetrics metrics = painter.fontMetrics();
  auto extent = [&](const QString& text) { return QSize(metrics.horizontalAdvance(text), metrics.height()); };
  for (const auto& [text, bottom] : {std::pair{&Above, false}, std::pair{&Below, true}}) {
    if (text->isEmpty()) continue;
    const QSize e = extent(*text);
    const int y = bottom ? r.Bottom - m + (m - e.height()) / 2 : r.Top + (m - e.height()) / 2;
    DrawTextAt(painter, r.Left + (Width(r) - e.width()) / 2, y, *text);
  }
  // The side names are turned: the left one reads upwards, the right one downwards; the point is
  // the corner of the turned cell where the text begins.
  auto turned = [&](const QString& text, int x, int y, int degrees) {
    // Saved for each text, so that one turn does not carry over into the next.
    painter.save();
    painter.translate(x, y);
    painter.rotate(degrees);
    DrawTextAt(painter, 0, 0, text);
    painter.restore();
  };
  if (!Left.isEmpty()) {
    const QSize e = extent(Left);
    // At -90 degrees the text runs up from its point, so it starts at the lower end: with height
    // 400 and width 100 it goes from 250 up to 150 below the top. The cell extends to the right of
    // x.
    turned(Left, (m - e.height()) / 2 + r.Left, r.Top + e.width() + (Height(r) - e.width()) / 2, -90);
  }
  if (!Right.isEmpty()) {
    const QSize e = extent(Right);
    // At 90 degrees the text runs down and its cell extends to the left, so x is the cell's right
    // edge.
    turned(Right, r.Right - (m - e.height()) / 2, r.Top + (Height(r) - e.width()) / 2, 90);
  }
  painter.restore();
}
