// The symbol tool: a map symbol of up to three superimposed characters of the symbol fonts
// ("<prefix>NN", 223 characters each at the codes 33 to 255), and its rotated extent.
#pragma once

#include <QFont>
#include <QString>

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

  std::string prefix_ = "NXSYMB";
  // By code and cell height; the face prefix they were made for.
  std::map<std::pair<int, int>, Glyph> glyphs_;
};

}  // namespace tools
