// Text placement: the alignment offsets of the cell (twelfths of the extent, or the capitals' top,
// three quarters down to the baseline, and the baseline), rotated about the anchor.
#include "tools/nx_text.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

#include "tools/cell_font.h"
#include "tools/device_metrics.h"
#include "tools/extent.h"
#include "tools/paint_style.h"
#include "tools/status_codes.h"

namespace tools {
namespace {

constexpr int kCapitalsHeight = 0x01;
constexpr int kTransparent = 0x02;
constexpr int kBold = 0x04;
constexpr int kItalic = 0x08;
constexpr int kUnderline = 0x10;
constexpr int kStrikeOut = 0x20;
constexpr int kSetBackground = 0x40;

// Rotation of the font in tenths of a degree, as the window system takes it.
int Tenths(double angle) { return Truncate(angle * 572.9577951); }

}  // namespace

// Measured text ready for placing: dx and dy lead from the anchor to the top left of the box
// before rotation, in device pixels, so they are zero or negative for ordinary metrics.
struct NxText::Layout {
  CellFont font;
  QString text;
  int width = 0;
  int height = 0;
  int dx = 0;
  int dy = 0;
};

void NxText::Set_TextFace(const char* face) {
  face_ = face != nullptr ? face : "";
  // The ratio belongs to the old face; zero makes CapitalRatio measure again on its next call.
  capitalRatio_ = 0;
}

// Full cell height over the height of the capitals, measured once per face.
double NxText::CapitalRatio() {
  if (capitalRatio_ == 0) {
    // Probing at a height of 1000 keeps the rounding of integer metrics small in the ratio. With
    // ascent 900, descent 200 and internal leading 200 it is 1100 / 700, about 1.57, so capitals
    // asked for at 20 pixels need a cell of 31.
    const CellFont probe = MakeCellFont(QString::fromStdString(face_), 1000);
    const int capitals = probe.ascent - probe.internalLeading;
    capitalRatio_ = capitals > 0 ? (probe.ascent + probe.descent) / static_cast<double>(capitals) : 1.0;
  }
  return capitalRatio_;
}

NxText::Layout NxText::Measure(QPainter& dc, double height, int flags, std::uint8_t alignment, const char* text) {
  int h = Truncate(DevicePixelsPerMm(dc).y * height);
  if (h == 0) h = 1;
  if (flags & kCapitalsHeight) h = Truncate(h * CapitalRatio());
  const FontStyle style{(flags & kBold) != 0, (flags & kItalic) != 0, (flags & kUnderline) != 0,
                        (flags & kStrikeOut) != 0};
  Layout layout{MakeCellFont(QString::fromStdString(face_), h, style), QString::fromUtf8(text)};
  const QFontMetrics metrics(layout.font.font);
  const int il = layout.font.internalLeading;
  layout.width = metrics.horizontalAdvance(layout.text);
  layout.height = layout.font.ascent + layout.font.descent;
  // Under this flag the box starts at the capitals' top, so the twelfths below divide the height
  // without the internal leading.
  if (flags & kCapitalsHeight) layout.height -= il;

  const int hn = alignment >> 4;
  const int vn = alignment & 0x0F;
  // Multiplying before the integer division keeps the precision: hn 6 with width 100 gives -600 /
  // 12 = -50, which centres the text, and hn 12 puts its right edge on the anchor.
  layout.dx = hn * -layout.width / 12;
  switch (vn) {
    case 13: layout.dy = -il; break;
    // With internal leading 4 and ascent 20 this is -(4 + 16 * 3 / 4) = -16.
    case 14: layout.dy = -(il + (layout.font.ascent - il) * 3 / 4); break;
    case 15: layout.dy = -layout.font.ascent; break;
    default: layout.dy = vn * -layout.height / 12; break;
  }
  return layout;
}

int NxText::Draw(QPainter* dc, std::uint32_t color, double height, int flags, std::uint8_t alignment, double angle,
                 const QPoint* point, const char* text) {
  if (dc == nullptr || point == nullptr || text == nullptr) return kBadArguments;
  const Layout layout = Measure(*dc, height, flags, alignment, text);
  int dy = layout.dy;
  // The top of the capitals stands where the top of the cell would.
  if (flags & kCapitalsHeight) dy -= layout.font.internalLeading;

  int x = point->x() + layout.dx;
  int y = point->y() + dy;
  if (angle != 0) {
    // The angle is in radians, counter-clockwise on a y axis that points down: a quarter turn with
    // dx -50 and dy 0 starts the text 50 pixels below the anchor.
    x = Truncate(point->x() + dy * std::sin(angle) + layout.dx * std::cos(angle));
    y = Truncate(point->y() + dy * std::cos(angle) - layout.dx * std::sin(angle));
  }

  if (flags & kSetBackground) dc->setBackgroundMode(flags & kTransparent ? Qt::TransparentMode : Qt::OpaqueMode);
  const QFont oldFont = dc->font();
  const QPen oldPen = dc->pen();
  const QTransform oldTransform = dc->transform();
  dc->setFont(layout.font.font);
  dc->setPen(ColorOf(color));
  // Translating before rotating makes the text turn about its cell's top left corner, which
  // already stands at its rotated place.
  dc->translate(x, y);
  // Qt turns clockwise for positive angles, hence the minus: 0.5 radians is 286 tenths and rotates
  // by -28.6 degrees.
  if (const int tenths = Tenths(angle)) dc->rotate(-tenths / 10.0);
  dc->drawText(QPoint(0, layout.font.ascent), layout.text);
  dc->setTransform(oldTransform);
  dc->setPen(oldPen);
  dc->setFont(oldFont);
  return kOk;
}

int NxText::CalculateTextExtentPoints(QPainter* dc, double height, int flags, std::uint8_t alignment, double angle,
                                      const QPoint* point, const char* text, QPoint* out) {
  if (dc == nullptr || point == nullptr || text == nullptr || out == nullptr) return kBadArguments;
  const Layout layout = Measure(*dc, height, flags, alignment, text);
  // Takes dy as measured, without Draw's shift by the internal leading, because under
  // kCapitalsHeight the measured height already begins at the capitals' top.
  RotatedExtent(layout.dx, layout.dy, layout.width, layout.height, angle, *point, out);
  return kOk;
}

}  // namespace tools
