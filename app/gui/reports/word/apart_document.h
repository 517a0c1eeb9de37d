// The bookmarks of the sketch of a self-contained object in a building: its number with those of
// its building and land property, its address, old identifier, area by documents and purpose, and
// its owners, from the cadastre of the floor scheme it is drawn in.
#pragma once

#include "utils/calendar.h"

class CMapDocument;
class CSDFloorsObject;
class CSDReportServices;
class TWTReport;

struct TApartSource {
  CMapDocument& Document;
  CSDFloorsObject& Scheme;
  CSDReportServices& Services;
  int Info = 0;               // the object's polygon in the floor scheme
  bool OnlyOwnership = true;  // the owners' table lists ownership rights only
  TDateTime Now = 0;          // what "current" means for a right
};

// Exception naming the polygon when the scheme links no object to it.
void FillApartBookmarks(TWTReport& report, const TApartSource& source);
