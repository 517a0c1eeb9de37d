// Geodetic points: the surveyed points of a layer with a height, a symbol and a height class and a
// list of the points seen from them. A new point on an existing point of the same class updates
// that point instead of doubling it, and a deleted point leaves the lists of the points it saw.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "layerstore/primitive.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/table_owner.h"
#include "planemath/plane_types.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

// A point as the callers pass it: the position and the height.
struct TGeoPoint {
  double x, y, h;
};

using TVisiblePointInfoArr = TLocalArray<TVisiblePointInfo, 0>;

// An `info` argument positions the table on that record first; 0 works on the current row.
// Changes answer 0, engine_error::kMissingRecord for a missing record,
// layer_error::kOutsideRedactionQuad when the point would leave the redaction quad, or the code of
// the failure (nothing changed).

// Inserts the point, or updates the point of the same class that coincides with it in space
// within the layer's distance tolerance; *newInfo names the point written (0 on failure). The
// visible points are listed with the value 0.
int GS_Generate(TPrimitiveGS* gs, int* newInfo, int userIndex, const TGeoPoint* point,
                std::uint8_t symbolClass, std::uint8_t heightClass,
                const TLocalArray<unsigned int, 0>* visible);
// The point GS_Generate would update instead of inserting one (same class, within the layer's
// distance tolerance in space); 0 when there is none. Moves the table's cursor.
int GS_FindCoinciding(TPrimitiveGS* gs, int userIndex, const TGeoPoint* point);
// Deletes the positioned point with its labels and takes it out of the lists of the points it
// lists.
int GS_Delete(TPrimitiveGS* gs);
// Picks the point whose extent holds the point (nearest position first); 0 found, 1 not.
int GS_Find(TPrimitiveGS* gs, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits);
// Reads the current row; the list gets the Info of each visible point.
void GS_GetPrms(TPrimitiveGS* gs, int* info, int* userIndex, TGeoPoint* point,
                std::uint8_t* symbolClass, std::uint8_t* heightClass,
                TLocalArray<unsigned int, 0>* visible);
int GS_SetPrms(TPrimitiveGS* gs, int info, int userIndex, const TGeoPoint* point,
               std::uint8_t symbolClass, std::uint8_t heightClass);
// 0 with the whole list; 1 when the record is missing (the list is left as it was).
int GS_GetVisPnts(TPrimitiveGS* gs, int info, TVisiblePointInfoArr* list);
// Writes the list into the row in edit or insert state; the caller posts. Returns the count.
int GS_SetVisPnts(TPrimitiveGS* gs, int unused, const TVisiblePointInfoArr* list);
// The new class takes the low 16 bits of userIndex.
int GS_ChangeInd(TPrimitiveGS* gs, int info, int userIndex);
// The row's extent at the scale of the current view; 1 when the record is missing.
int GS_GetExtent(TPrimitiveGS* gs, int info, TLocalArray<PlanePnt_st, 0>* outline);
// Sets the window of the row in edit or insert state to the outline's bounding box.
void GS_SetExtent(TPrimitiveGS* gs, const TLocalArray<PlanePnt_st, 0>* outline);
// Copies every point lying inside the window into the target (coinciding target points are
// updated); with move, deletes it from the source. The copies list the same Infos with value 0.
int GS_CopyQuad(TPrimitiveGS* source, const TUWindow* window, int pulseMode, const TBits* hidden,
                TPrimitiveGS* target, bool move);
// Moves the chain vertices tied to the point (0: the current one) onto it.
int GS_AttractCHs(TPrimitiveGS* gs, int info, double tolerance);
// GS_AttractCHs for every point of the window; a point that fails keeps its chains as they were
// and the sweep goes on.
int GS_QuadAttractCHs(TPrimitiveGS* gs, const TUWindow* window, const TBits* hidden, int flags,
                      double tolerance);

// The coincidence search of a run that writes many points into one layer (an import), exact at
// any density: the layer's box index keeps whole metres, so each search in a cluster of points
// within a metre would read every point of the cluster. It reads the layer's points of a metre
// square once, the first time a search reaches it, keeps them by their exact positions and learns
// every point written through it; it answers as GS_FindCoinciding and GS_Generate do as long as
// the run changes the layer's points through it only.
class TPointCoincidence {
public:
  explicit TPointCoincidence(TPrimitiveGS& gs);

  // GS_FindCoinciding, GS_Generate and GS_SetPrms over the index.
  int Find(int userIndex, const TGeoPoint& point);
  int Generate(int* newInfo, int userIndex, const TGeoPoint& point, std::uint8_t symbolClass,
               std::uint8_t heightClass, const TLocalArray<unsigned int, 0>* visible);
  int SetPrms(int info, int userIndex, const TGeoPoint& point, std::uint8_t symbolClass,
              std::uint8_t heightClass);
  // The row was changed by a write past the index (its dates, its list): reads it again.
  void Reread(int info);

private:
  struct Entry {
    TPrimaryKey key;
    int userIndex;
    double x, y, h;
  };
  using Cell = std::pair<std::int64_t, std::int64_t>;
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(c.first) *
                                            0x9E3779B97F4A7C15ULL ^
                                        static_cast<std::uint64_t>(c.second));
    }
  };

  Cell FineCell(double x, double y) const;
  void LoadSquare(std::int64_t x, std::int64_t y);
  // The row's current version into the index, or the row out of it when it has none.
  void Learn(int info);
  void Add(const Entry& e);
  void Remove(int info);
  // Drops what was read: after a write that failed, the rows may not be what the index holds.
  void Forget();

  TPrimitiveGS& gs_;
  double eps_, cell_;
  std::unordered_set<Cell, CellHash> loaded_;  // the metre squares read
  std::unordered_map<int, Entry> points_;      // by Info
  std::unordered_map<Cell, std::vector<int>, CellHash> cells_;
};
