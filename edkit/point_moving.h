// Moving a chain point (a vertex, or a chain end with its node and every chain meeting there) and
// a polygon's marker by a rubber band: each command runs its own locator, which checks the first
// point against the layer, snaps it, and calls the engine when the new position is given.
#pragma once

#include <functional>

#include "utils/coordinates.h"
#include "viewkit/locator.h"

class QMenu;
class TLayer;
class TPanelWst;
class TPrimitiveCH;
class TPrimitivePG;

// What both moving locators share: the two world points, the picked object and the engine's code.
class TMovingLocator : public TLocator {
public:
  TMovingLocator(TPanelWst& panel, TLayer& layer, QMenu* menu);

  // Ready for the next move: the first prompt at the mouse position, two points, cross lines.
  void Reset(const QString& hint);
  // Runs one move and gives the locator's outcome.
  TLcResult RunMove();
  // The first point was accepted: the second prompt with the rubber band from the point.
  void Follow(const QString& hint, const TUPoint& from);

  TUPoint Points[2]{};
  int Info = -1;
  TLayer* Layer;
  int Result = 0;

protected:
  TPanelWst& panel_;
};

class TPointMoving : public TMovingLocator {
public:
  TPointMoving(TPanelWst& panel, TPrimitiveCH& chains, QMenu* menu);

  std::uint8_t End = 0;  // 0 on the segment, 1 at its first vertex, 2 at its second
  int Segment = 0;
  TUPoint Found{};

private:
  void PointHandler(TUPoint& point, bool& reject);
  void ActionHandler();
  TPrimitiveCH& chains_;
};

class TPGMoving : public TMovingLocator {
public:
  TPGMoving(TPanelWst& panel, TPrimitivePG& polygons, QMenu* menu);

private:
  void PointHandler(TUPoint& point, bool& reject);
  void ActionHandler();
  TPrimitivePG& polygons_;
};

// 1 when the layer or the kind is hidden, otherwise 0.
int ECH_MovePoint(TPanelWst* panel, TLayer* layer, QMenu* menu);
int ECH_MovePG(TPanelWst* panel, TLayer* layer, QMenu* menu);
