// The items of a report form, measured the same on the screen, a printer and a PDF file: text
// is measured unhinted on a device of 600 dots per inch.
#include "platform/report/report_item.h"

#include <QFontMetricsF>
#include <QImage>

#include "platform/report/printable_report.h"

namespace qrep {

namespace {

constexpr double kMeasureDpi = 600;

const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    // One pixel is enough, since only the resolution matters to the metrics: 600 / 25.4 * 1000 +
    // 0.5 is cut to 23622 dots per metre.
    image.setDotsPerMeterX(static_cast<int>(kMeasureDpi / kMmPerInch * 1000 + 0.5));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    return image;
  }();
  return device;
}

double DotsToMm(double dots) { return dots * kMmPerInch / kMeasureDpi; }

}  // namespace

QFont TQRFont::Font() const {
  QFont font(QString::fromStdString(Family));
  font.setPointSizeF(Size);
  font.setBold(Bold);
  // Hinting would fit letter widths to a device's dots, and a text measured here could print at
  // another width elsewhere.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

double TextWidthMm(const TQRFont& font, const std::string& text) {
  const QFontMetricsF metrics(font.Font(), &MeasureDevice());
  return DotsToMm(metrics.horizontalAdvance(QString::fromStdString(text)));
}

double TextHeightMm(const TQRFont& font) {
  const QFontMetricsF metrics(font.Font(), &MeasureDevice());
  return DotsToMm(metrics.height());
}

double TQRItem::BoxWidth(const std::string& text) const {
  if (!IsText() || !AutoSize) return Width;
  return TextWidthMm(Font, text);
}

double TQRItem::BoxLeft(const std::string& text) const {
  if (!IsText() || !AutoSize) return Left;
  // The box of Width is the anchor. With Left 20, Width 50 and a text 30 mm wide, the text starts
  // at 20, 30 or 40; a right-aligned text wider than Width runs out to the left.
  switch (Alignment) {
    case Align::kLeft: return Left;
    case Align::kCenter: return Left + (Width - BoxWidth(text)) / 2;
    case Align::kRight: return Left + Width - BoxWidth(text);
  }
  return Left;
}

double TQRItem::BoxHeight() const {
  // A wrapped text may take several lines, so the height of one line does not do and Height
  // stands.
  if (!IsText() || !AutoSize || WordWrap) return Height;
  return TextHeightMm(Font);
}

}  // namespace qrep
