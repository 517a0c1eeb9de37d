// The bookmarks of the sketch of working geodetic base points: the region in every "Oblast"
// bookmark of the series, the geodetic points wholly inside the window with their register data,
// and the detail points of the chains in the window.
#pragma once

#include <string>

#include "utils/coordinates.h"

class CMapDocument;
class CSDCadaster;
class TWTReport;

struct TTrgoSource {
  CMapDocument& Document;
  CSDCadaster& Cadastre;
  TUWindow Window{};
  int ViewScale = 1000;  // of the active map view: two-point chains shorter than 2 m per 1:1000 are left out
};

// The series "Oblast2", "Oblast3", ... as long as the document has the next one.
void FillOblastSeries(TWTReport& report, const std::string& region);
void FillTrgoBookmarks(TWTReport& report, const TTrgoSource& source);
