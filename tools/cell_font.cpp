// Qt sizes a font by its em square; the cell of a face is a fixed multiple of it, measured once per
// face at a large size so that the rounding of small sizes does not enter the ratio.
#include "tools/cell_font.h"

#include <QFontMetrics>

#include <algorithm>
#include <map>
#include <mutex>

namespace tools {
namespace {

constexpr int kMeasureSize = 1000;

double CellRatio(const QFont& font) {
  static std::mutex mutex;
  static std::map<QString, double> ratios;
  const QString key = font.family() + (font.bold() ? "/b" : "") + (font.italic() ? "/i" : "");
  std::lock_guard lock(mutex);
  const auto it = ratios.find(key);
  if (it != ratios.end()) return it->second;
  QFont probe = font;
  probe.setPixelSize(kMeasureSize);
  const QFontMetrics metrics(probe);
  const int cell = metrics.ascent() + metrics.descent();
  const double ratio = cell > 0 ? static_cast<double>(cell) / kMeasureSize : 1.0;
  ratios.emplace(key, ratio);
  return ratio;
}

}  // namespace

CellFont MakeCellFont(const QString& family, int cellHeight, FontStyle style) {
  QFont font(family);
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  font.setStyleStrategy(QFont::NoAntialias);
  const int em = std::max(1, static_cast<int>(cellHeight / CellRatio(font) + 0.5));
  font.setPixelSize(em);
  const QFontMetrics metrics(font);
  CellFont cell{font, metrics.ascent(), metrics.descent(), 0};
  cell.internalLeading = std::max(0, cell.ascent + cell.descent - em);
  return cell;
}

}  // namespace tools
