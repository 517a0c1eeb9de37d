// The bookmarks of the sketches with regulation: a cadastral property with the regulation
// contours it is assigned to and its places to be added, or a regulation contour with its
// neighbouring contours and the properties assigned or to be added to it with their owners.
#pragma once

#include "utils/calendar.h"

class CMapDocument;
class CSDReportServices;
class TWTReport;

struct TRegSkicaSource {
  CMapDocument& Document;
  CSDReportServices& Services;
  int Info = 0;       // the object's polygon in the current layer
  TDateTime Now = 0;  // what "current" means for a right
};

// The property of the polygon in the current layer's cadastre and the regulation of layer 4; a
// map without that gets "Не съществува слой регулация" shown and the rest of the document.
// Exception naming the polygon when no property row is linked to it.
void FillRegImotBookmarks(TWTReport& report, const TRegSkicaSource& source);
// The contour of the polygon in the regulation of layer 4 and its properties in the cadastre of
// layer 0. Exception naming the polygon when no contour is linked to it.
void FillRegConturBookmarks(TWTReport& report, const TRegSkicaSource& source);
