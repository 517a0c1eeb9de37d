// The glyph of the lookup buttons of the classifier selectors, drawn rather than loaded, so that
// it follows the button's palette and size.
#pragma once

#include <QIcon>

QIcon ClfLookupGlyph();
