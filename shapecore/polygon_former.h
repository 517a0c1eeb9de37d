// CPolygonFormer: turns the polygon markers of a window into formed polygons, the way the map
// views and the importers want it: the window's chains, nodes and markers are read once into
// memory, the ring around each marker is traced there, and only the results are written. A second
// pass records for every formed polygon the smallest one of its type that holds it.
#pragma once

#include <functional>
#include <string>

#include "utils/transform_helpers.h"

namespace formatbank {
class TErrorMngrBase2;
}
class TPrimitivePG;
class TProgressMngrBase;

class CPolygonFormer {
public:
  // Called once for every polygon formed, with the polygon table on it; an exception it raises
  // ends the run with result 1, the polygon it was called for not formed.
  using PolygonFormed = std::function<void(TPrimitivePG*)>;
  // Called for every marker not formed, with its polygon's Info and why, in a few words.
  using PolygonRefused = std::function<void(int polygon, const std::string& reason)>;

  static constexpr int kDone = 0, kFailed = 1, kStopped = 3;

  // Either may be null: no progress is shown (and the run cannot be stopped), no error is listed.
  CPolygonFormer(TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors)
      : progress_(progress), errors_(errors) {}

  void SetPolygonFormed(PolygonFormed hook) { polygonFormed_ = std::move(hook); }
  void SetPolygonRefused(PolygonRefused hook) { polygonRefused_ = std::move(hook); }

  // Forms every unformed marker lying wholly inside the window, each whole or not at all, in the
  // layer's current redaction with its DirectWrite set for the run. kDone (also when no marker
  // could be formed, and at once for a polygon table without rows), kFailed for a chain table
  // without rows or a run ended by an exception, kStopped when the user stopped it; the polygons
  // formed until then stay formed.
  int FormPolygons(TPrimitivePG* polygons, const TUWindow& window);
  // Sets the surrounding polygon of every formed polygon wholly inside the window and gives it the
  // free sides of the inner polygon's chains. kDone; a failure of the layer passes on, the
  // polygons written before it stay written.
  int SetSurroundingPolygons(TPrimitivePG* polygons, const TUWindow& window);

private:
  TProgressMngrBase* progress_;
  formatbank::TErrorMngrBase2* errors_;
  PolygonFormed polygonFormed_;
  PolygonRefused polygonRefused_;
};
