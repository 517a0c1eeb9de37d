// The automatic assignment over a window of the map: every polygon of the regulation layer meeting
// the window has its contour's assignments and places to be added derived from the overlay with
// the cadastre layer (CSDOtrejdania::AssignByIntersection), all in one transaction with a
// savepoint per contour. A contour that fails goes back to its savepoint and is named; the user's
// stop ends the run between two contours and keeps those done.
#pragma once

#include <string>
#include <vector>

#include "utils/coordinates.h"

class CSDRegulacia;
class TProgressMngrBase;

struct TRegAssignRun {
  int polygons = 0;     // met in the window
  int contours = 0;     // of them, those with a contour, derived
  int assignments = 0;  // rows written
  int places = 0;
  bool stopped = false;
  std::vector<std::string> failures;  // one message per contour that went back
};

// `threshold` as for AssignByIntersection; `progress` may be null. Nothing is derived when the map
// lacks either layer or the cadastre database. The transaction's own failure passes on.
TRegAssignRun AssignInWindow(CSDRegulacia& regulation, const TUWindow& window, double threshold, bool replace,
                             TProgressMngrBase* progress);
