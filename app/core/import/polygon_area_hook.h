// The area of a newly formed polygon into the register row bound to it, by the semantic database of
// the polygon's layer: a property of the cadastre, a regulation contour, or the apartment a
// floor-scheme polygon stands for. Written only when it differs; a settlement boundary never.
#pragma once

#include "utils/exception.h"

class CMapDocument;
class TPrimitivePG;

namespace polygon_area_hook {

// The layer's database is not of the class its kind calls for.
class EWrongDatabase : public Exception {
public:
  EWrongDatabase() : Exception("Невалиден обект за семантични данни.") {}
};

// The polygon table is positioned on the formed polygon. A polygon without a row keeps its area
// quietly; a database of the wrong class raises EWrongDatabase.
void OnPolygonFormed(CMapDocument& document, TPrimitivePG* polygon);

}  // namespace polygon_area_hook
