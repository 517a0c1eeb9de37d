// Fonts sized by their cell height (ascent + descent), as the window system sizes them, with the
// metrics by which the tools place texts and symbols.
#pragma once

#include <QFont>
#include <QString>

namespace tools {

struct CellFont {
  QFont font;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;  // the part of the cell above the em square
};

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// `cellHeight` in pixels (at least 1); the family falls back to the default face when missing.
CellFont MakeCellFont(const QString& family, int cellHeight, FontStyle style = {});

}  // namespace tools
