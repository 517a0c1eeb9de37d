// Symbols are characters of installed symbol fonts. The project ships none of them: where a font is
// not installed the character is drawn from the default face (what the window system does for a
// face it does not have), read as a Windows-1251 character.
#include "tools/nx_symbol.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "tools/cell_font.h"
#include "tools/device_metrics.h"
#include "tools/extent.h"
#include "tools/paint_style.h"
#include "tools/status_codes.h"
#include "utils/cp1251.h"

namespace tools {
namespace {

constexpr int kCharsPerFont = 223;
constexpr int kMaxLayers = 3;
// Marker images kept by one tool; a map has a few markers, a thematic colouring some more.
constexpr std::size_t kMaxMarkerImages = 1024;

// Whether a face is installed; asking the font database costs a font-configuration search each
// time for a face that is missing, which is the usual case here.
bool Installed(const QString& face) {
  static std::mutex mutex;
  static std::map<QString, bool> known;
  std::lock_guard lock(mutex);
  const auto it = known.find(face);
  if (it != known.end()) return it->second;
  return known.emplace(face, QFontDatabase::hasFamily(face)).first->second;
}

QString CharacterText(bool installed, int character) {
  if (installed) return QString(QChar(character));
  return QString(QChar(static_cast<char16_t>(cp1251::toUnicode(static_cast<unsigned char>(character)))));
}

// Offset of the character's cell from the anchor (step 2 of the placing), unrotated.
struct Placing {
  QPoint anchor;
  int dx = 0;
  int dy = 0;
  int width = 0;
  int height = 0;
};

Placing Place(int width, int height, std::uint8_t alignment, const QPoint& point) {
  const int hn = alignment >> 4;
  const int vn = alignment & 0x0F;
  Placing p;
  p.anchor = point + QPoint(hn == 0 ? 1 : 0, vn == 0 ? 1 : 0);
  p.width = width;
  p.height = height;
  p.dx = hn * -p.width / 12;
  p.dy = vn * -p.height / 12;
  return p;
}

int FontHeight(const QPainter& dc, double size) {
  const int h = Truncate(DevicePixelsPerMm(dc).y * size);
  return h == 0 ? 1 : h;
}

bool Whole(double v) { return v == std::floor(v); }

// Whether copying an image of opaque pixels lands exactly the pixels that drawing the text there
// would: a raster painter that moves by whole pixels only, draws over at full opacity and does not
// fill the text's background.
bool CopiesText(const QPainter& dc) {
  const QPaintEngine* engine = dc.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return false;
  if (dc.opacity() != 1.0 || dc.compositionMode() != QPainter::CompositionMode_SourceOver ||
      dc.backgroundMode() != Qt::TransparentMode)
    return false;
  const QTransform& t = dc.deviceTransform();  // with the device's pixel ratio
  return t.type() <= QTransform::TxTranslate && Whole(t.dx()) && Whole(t.dy());
}

// The inked pixels of an image drawn with a margin; none when a pixel is partly covered (a copy
// would blend it otherwise than the text) or the ink reaches the margin's edge.
std::optional<QRect> WholeInk(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(line[x]);
      if (alpha == 0) continue;
      if (alpha != 255) return std::nullopt;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return QRect();
  if (left == 0 || top == 0 || right == image.width() - 1 || bottom == image.height() - 1) return std::nullopt;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

SymbolGlyph GlyphOfCode(int code) { return {code / kCharsPerFont, code % kCharsPerFont + 33}; }

QString SymbolFontName(const std::string& prefix, int font) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", font);
  return QString::fromStdString(prefix) + QString::fromLatin1(number);
}

const char* NxSymbol::Set_SymbolFace(const char* prefix) {
  prefix_ = prefix != nullptr ? prefix : "";
  glyphs_.clear();
  markers_.clear();
  last_ = nullptr;
  return prefix_.c_str();
}

const NxSymbol::Glyph& NxSymbol::GlyphAt(int code, int height) {
  const auto key = std::make_pair(code, height);
  if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const SymbolGlyph glyph = GlyphOfCode(code);
  const QString name = SymbolFontName(prefix_, glyph.font);
  const bool installed = Installed(name);
  const CellFont cell = MakeCellFont(installed ? name : QGuiApplication::font().family(), height);
  Glyph made{cell.font, cell.ascent, cell.descent, CharacterText(installed, glyph.character), 0};
  made.width = QFontMetrics(made.font).horizontalAdvance(made.text);
  return glyphs_.emplace(key, std::move(made)).first->second;
}

NxSymbol::MarkerImage& NxSymbol::MarkerAt(const MarkerKey& key) {
  if (last_ != nullptr && key == lastKey_) return *last_;
  if (markers_.size() >= kMaxMarkerImages && !markers_.contains(key)) markers_.clear();
  last_ = &markers_[key];
  lastKey_ = key;
  return *last_;
}

void NxSymbol::MakeImage(MarkerImage& marker, const Glyph* const* layers, int count,
                         const std::uint32_t* colors) const {
  int width = 0, cell = 0;
  for (int k = 0; k < count; ++k) {
    width = std::max(width, layers[k]->width);
    cell = std::max(cell, layers[k]->ascent + layers[k]->descent);
  }
  const int margin = cell + 2;  // room for ink beyond the cell
  QImage canvas(width + 2 * margin, cell + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter dc(&canvas);
    for (int k = 0; k < count; ++k) {
      dc.setFont(layers[k]->font);
      dc.setPen(ColorOf(colors[k]));
      dc.drawText(QPoint(margin, margin + layers[k]->ascent), layers[k]->text);
    }
  }
  const std::optional<QRect> ink = WholeInk(canvas);
  marker.copies = ink.has_value();
  if (!ink || ink->isEmpty()) return;
  marker.image = canvas.copy(*ink);
  marker.offset = ink->topLeft() - QPoint(margin, margin);
}

int NxSymbol::Draw(QPainter* dc, double size, int count, const int* codes, const std::uint32_t* colors,
                   std::uint8_t alignment, double angle, const QPoint* point) {
  if (count <= 0 || codes == nullptr || colors == nullptr || dc == nullptr || point == nullptr) return kBadArguments;
  for (int k = 0; k < count && k < kMaxLayers; ++k)
    if (codes[k] < 0) return kBadArguments;  // a negative code names no font
  count = std::min(count, kMaxLayers);
  const int height = FontHeight(*dc, size);

  MarkerKey key{height, count};
  std::copy(codes, codes + count, key.codes);
  std::copy(colors, colors + count, key.colors);
  MarkerImage& marker = MarkerAt(key);
  const Glyph* layers[kMaxLayers] = {};
  const auto glyphs = [&] {
    for (int k = 0; k < count; ++k) layers[k] = &GlyphAt(codes[k], height);
  };
  if (marker.seen == 0) {
    glyphs();
    marker.width = layers[0]->width;
    marker.cell = layers[0]->ascent + layers[0]->descent;
  }
  marker.seen = std::min(marker.seen + 1, 2);

  const Placing p = Place(marker.width, marker.cell, alignment, *point);
  int x = p.anchor.x() + p.dx;
  int y = p.anchor.y() + p.dy;
  if (angle != 0) {
    x = Truncate(p.anchor.x() + p.dy * std::sin(angle) + p.dx * std::cos(angle));
    y = Truncate(p.anchor.y() + p.dy * std::cos(angle) - p.dx * std::sin(angle));
  }
  const int tenths = Truncate(angle * 572.9577951);

  if (tenths == 0 && marker.seen > 1 && CopiesText(*dc)) {
    if (!marker.made) {
      glyphs();
      MakeImage(marker, layers, count, colors);
      marker.made = true;
    }
    if (marker.copies) {
      if (!marker.image.isNull()) dc->drawImage(QPoint(x, y) + marker.offset, marker.image);
      return kOk;
    }
  }
  if (layers[0] == nullptr) glyphs();

  const QFont oldFont = dc->font();
  const QPen oldPen = dc->pen();
  const QTransform oldTransform = dc->transform();
  const Qt::BGMode oldMode = dc->backgroundMode();
  dc->translate(x, y);
  if (tenths != 0) dc->rotate(-tenths / 10.0);
  for (int k = 0; k < count; ++k) {
    // Only the first character fills the background; the others are laid over it.
    if (k == 1) dc->setBackgroundMode(Qt::TransparentMode);
    dc->setFont(layers[k]->font);
    dc->setPen(ColorOf(colors[k]));
    dc->drawText(QPoint(0, layers[k]->ascent), layers[k]->text);  // each cell from the same top
  }
  dc->setBackgroundMode(oldMode);
  dc->setTransform(oldTransform);
  dc->setPen(oldPen);
  dc->setFont(oldFont);
  return kOk;
}

int NxSymbol::CalculateSymbolExtentPoints(QPainter* dc, double size, std::uint8_t alignment, double angle,
                                          const QPoint* point, int code, QPoint* out) {
  if (dc == nullptr || point == nullptr || out == nullptr || code < 0) return kBadArguments;
  const Glyph& glyph = GlyphAt(code, FontHeight(*dc, size));
  const Placing p = Place(glyph.width, glyph.ascent + glyph.descent, alignment, *point);
  RotatedExtent(p.dx, p.dy, p.width, p.height, angle, p.anchor, out);
  return kOk;
}

}  // namespace tools
