// The symbol tool: a map symbol of up to three superimposed characters of the symbol fonts
// ("<prefix>NN", 223 characters each at the codes 33 to 255), and its rotated extent.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <compare>
#include <map>
#include <string>
#include <utility>

#include "tools/drawing_tools.h"

namespace tools {

// The font number and the character of a symbol code.
struct SymbolGlyph {
  int font = 0;
  int character = 33;
};
SymbolGlyph GlyphOfCode(int code);
// "<prefix>NN", the face of a font number.
QString SymbolFontName(const std::string& prefix, int font);

class NxSymbol final : public ISymbol {
public:
  void Free() override { delete this; }
  int Draw(QPainter* dc, double size, int count, const int* codes, const std::uint32_t* colors, std::uint8_t alignment,
           double angle, const QPoint* point) override;
  const char* Set_SymbolFace(const char* prefix) override;
  const char* Get_SymbolFace() override { return prefix_.c_str(); }
  int CalculateSymbolExtentPoints(QPainter* dc, double size, std::uint8_t alignment, double angle, const QPoint* point,
                                  int code, QPoint* out) override;

private:
  // A character of a symbol font at a cell height: its font, its text and its measures, made once
  // for the tool, since a map draws the same few characters at every marker.
  struct Glyph {
    QFont font;
    int ascent = 0;
    int descent = 0;
    QString text;
    int width = 0;
  };
  const Glyph& GlyphAt(int code, int height);

  // The layers of a marker at a cell height, drawn once into an image that is then copied for each
  // further marker; a copy gives the pixels of the text only while the painter merely translates,
  // draws over without blending and the glyphs have no partly covered pixels.
  struct MarkerKey {
    int height = 0;
    int count = 0;
    int codes[3] = {};
    std::uint32_t colors[3] = {};
    auto operator<=>(const MarkerKey&) const = default;
  };
  struct MarkerImage {
    int seen = 0;  // an image is made for a marker met a second time
    bool made = false;
    bool copies = false;  // the image gives the text's pixels
    int width = 0;        // of the first layer's character, which places the marker
    int cell = 0;
    QImage image;   // the inked pixels; null for a marker without ink
    QPoint offset;  // of the image from the cell's top left
  };
  MarkerImage& MarkerAt(const MarkerKey& key);
  void MakeImage(MarkerImage& marker, const Glyph* const* layers, int count, const std::uint32_t* colors) const;

  std::string prefix_ = "NXSYMB";
  // By code and cell height; the face prefix they were made for.
  std::map<std::pair<int, int>, Glyph> glyphs_;
  std::map<MarkerKey, MarkerImage> markers_;
  MarkerImage* last_ = nullptr;  // a map draws long runs of one marker
  MarkerKey lastKey_;
};

}  // namespace tools
