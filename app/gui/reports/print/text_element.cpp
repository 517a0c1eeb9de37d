// A block of the out-of-frame texts.
#include "app/gui/reports/print/text_element.h"

QFont DefaultLineFont() { return QFont(kDefaultLineFace, kDefaultLinePoints); }

TextElement::TextElement() : Texts(kLines), Fonts(kLines, DefaultLineFont()) {}
