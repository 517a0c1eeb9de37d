// TQRItem: one thing printed on a band or on the page of a report form: a text, the page number,
// the current line of a strings band, a rule, a framed box or a picture. Places and sizes are
// millimetres from the top-left corner of what holds the item.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <string>

namespace qrep {

struct TQRFont {
  std::string Family = "Arial";
  double Size = 10;  // points
  bool Bold = false;

  QFont Font() const;
};

// The width and the line height of a text in millimetres, whatever device it goes on.
double TextWidthMm(const TQRFont& font, const std::string& text);
double TextHeightMm(const TQRFont& font);

enum class ItemKind {
  kLabel,       // Caption
  kPageNumber,  // the number of the page printed
  kExpression,  // the line of its strings band being printed
  kHorzRule,    // a line across the middle of its box
  kVertRule,    // a line down the middle of its box
  kFrame,       // the four sides of its box
  kImage,       // Svg stretched over its box, framed when Framed
};

enum class Align { kLeft, kCenter, kRight };

class TQRItem {
public:
  TQRItem(std::string name, ItemKind kind) : Name(std::move(name)), Kind(kind) {}

  std::string Name;
  ItemKind Kind;
  double Left = 0;
  double Top = 0;
  // A text that sizes itself keeps its left edge, its centre or its right edge (by Alignment)
  // where the box of Width puts it.
  double Width = 0;
  double Height = 0;
  bool AutoSize = true;
  bool WordWrap = false;
  Align Alignment = Align::kLeft;
  bool Enabled = true;
  bool Framed = false;
  TQRFont Font;
  std::string Caption;
  QByteArray Svg;

  bool IsText() const {
    return Kind == ItemKind::kLabel || Kind == ItemKind::kPageNumber || Kind == ItemKind::kExpression;
  }
  // The box that the text or the shape takes, for a text its text (the page number's or the
  // line's when given).
  double BoxLeft(const std::string& text) const;
  double BoxWidth(const std::string& text) const;
  double BoxHeight() const;
  // The left edge and the width of Caption as printed.
  double PrintedLeft() const { return BoxLeft(Caption); }
  double PrintedWidth() const { return BoxWidth(Caption); }
};

}  // namespace qrep
