// CVectorTransform: moves a layer, or its selected primitives, onto the map by control points. The
// map view's vector-transformation tool feeds it the points the user enters, then asks it to
// transform; the pairs are checked and the kind chosen in the transformation dialog.
#pragma once

#include <functional>

#include "shapecore/prim_info.h"
#include "utils/coordinates.h"
#include "utils/local_array.h"

class TLayer;
class TPrimitivePG;
class TProgressMngrBase;
class TRTParamsDlg;

class CVectorTransform {
public:
  using TPolygonClosure = std::function<void(TPrimitivePG*)>;

  explicit CVectorTransform(TProgressMngrBase* progress);

  // Asks for the new coordinates of the old point; true when a pair was added.
  bool AddTransfPoint(const TUPoint& old);
  // Forgets the pairs; the selection stays.
  void ClearPoints();
  // Shows the transformation dialog and transforms by its matrix; true when the transformation
  // ran. A given selection is moved into the transform, the caller's list left empty. An engine
  // failure is shown as its numbered message and gives false.
  bool Transform(TLayer* layer, const TPolygonClosure& closure, TLocalArray<TPrimInfo, 0>* selection);
  // The dialog's active matrix applied to the whole layer or to the selection; the engine's code.
  int TransferLayer(TRTParamsDlg* dialog);
  int TransferSelected(TRTParamsDlg* dialog);

  TLocalArray<TUPoint, 0> OldPoints;
  TLocalArray<TUPoint, 0> NewPoints;
  TLocalArray<TPrimInfo, 0> Selection;
  // Lets the user point at the new position of a control point; true when one was given.
  std::function<bool(CVectorTransform&, TUPoint&)> OnPickPoint;

private:
  TProgressMngrBase* progress_;
  // Kept for the engine's polygon call-back; the engine leaves the moved polygons unformed and
  // calls nobody.
  TPolygonClosure polygonClosure_;
  TLayer* layer_ = nullptr;
};
