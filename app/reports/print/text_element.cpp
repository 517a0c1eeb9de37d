// A block of the out-of-frame texts.
#include "app/reports/print/text_element.h"

namespace {
constexpr const char* kDefaultFace = "MS Sans Serif";
constexpr int kDefaultPoints = 8;
}  // namespace

QFont DefaultLineFont() { return QFont(kDefaultFace, kDefaultPoints); }

TextElement::TextElement() : Texts(kLines), Fonts(kLines, DefaultLineFont()) {}
