// The glyphs of the navigator buttons ("dbn_FIRST" ... "dbn_REFRESH"), drawn in code; the
// disabled look is Qt's own rendering of the same icon.
#pragma once

#include <QIcon>

#include "formkit/nav_button.h"

QIcon NavigatorGlyph(TNavigateBtn button);
