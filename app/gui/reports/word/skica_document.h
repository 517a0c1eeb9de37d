// The bookmarks of the property sketch over the cadastre database of the current layer: the
// property's number, address, areas and outline points, its land or building data, its owners
// with their documents, its neighbours with theirs and the buildings standing on it.
#pragma once

#include <string>

#include "utils/calendar.h"

class CMapDocument;
class CSDCadaster;
class CSDReportServices;
class TWTReport;

struct TSkicaSource {
  CMapDocument& Document;
  CSDCadaster& Cadastre;
  CSDReportServices& Services;
  int Info = 0;               // the property's polygon in the current layer
  bool OnlyOwnership = true;  // the owners' table lists ownership rights only
  TDateTime Now = 0;          // what "current" means for a right
};

// Raises Exception naming the polygon when no property row is linked to it; the semantic
// database's errors pass.
void FillSkicaBookmarks(TWTReport& report, const TSkicaSource& source);
