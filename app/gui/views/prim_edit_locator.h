// TPrimEditLocator: the user picks a label, a symbol or a text of a layer and drags it to a new
// insertion point. A pick shows the primitive's outline; a click near its insertion point grabs
// it, the outline then follows the cursor, and the next click drops it: the new position is
// written to the layer and the primitive stays picked, ready to be grabbed again. The outline is
// drawn in XOR on the panel's picture; the locator remembers what it drew, so that erasing takes
// exactly that off also after the view moved.
#pragma once

#include <functional>

#include "viewkit/locator.h"

class TBundles;
class TLayer;
class TPanelWst;
class TPrimitive;

class TPrimEditLocator : public TLocator {
public:
  // Finds the primitive under a click: true when it found one the locator may move.
  using TPickPrimitive = std::function<bool(int& kind, int& info, TUPoint point)>;

  static constexpr int kPicked = 0, kMoving = 1;

  // The kinds the locator moves: labels, symbols and texts.
  static bool Movable(int kind);
  // A click closer than this many pixels to the insertion point grabs the primitive.
  static constexpr double kGrabPixels = 6;
  static constexpr int kOutlinePoints = 5;

  TPrimEditLocator(TPanelWst* panel, QMenu* popup, TBundles* bundles);

  // Typed or snapped points move the picked primitive's outline and count as points.
  void SetNextPoint(const TUPoint& point) override;
  // The outline computed anew from the layer (after the primitive's properties changed) and shown.
  void Refresh();
  // The primitive (null: none) becomes the pick of a click entered at once at the last point.
  void SetCandidate(TPrimitive* primitive);
  // Not picked, no outline; what every stop does first.
  void Reset();
  // Shows or, drawn already, erases the outline and the mark of the insertion point.
  void DrawOutline();

  TPanelWst* const Panel;
  TLayer* Layer = nullptr;
  TBundles* const Bundles;
  double PixelSize = 1.0;
  TPickPrimitive OnPickPrimitive;

  bool Active() const { return active_; }
  int Kind() const { return kind_; }
  int Info() const { return info_; }
  int Mode() const { return mode_; }
  TUPoint Position() const { return position_; }
  const TUPoint* Outline() const { return outline_; }
  bool OutlineShown() const { return shown_; }

private:
  void PickOrGrab(TUPoint& point, bool& reject);
  void DragEcho();
  void Drop();
  // Writes the position to the layer and redraws what changed; false when the engine refused.
  bool ApplyMove();
  void Restart();
  void ComputeOutline();
  void ShowOutline();
  void EraseOutline();
  // The outline and the mark of the position in XOR; drawn twice, the picture is as it was.
  void XorOutline(const TDPoint (&outline)[kOutlinePoints], const TDPoint& position);
  void DeviceOutline(TDPoint (&outline)[kOutlinePoints], TDPoint& position);

  bool active_ = false;
  int kind_ = 0;
  int info_ = 0;
  int mode_ = kPicked;
  TUPoint position_{};
  TUPoint startPosition_{};
  TUPoint outline_[kOutlinePoints]{};
  TUPoint outlineBefore_[kOutlinePoints]{};
  bool restart_ = false;
  bool candidatePending_ = false;
  int candidateKind_ = 0;
  int candidateInfo_ = 0;
  // What the picture holds of the outline.
  bool shown_ = false;
  TDPoint shownOutline_[kOutlinePoints]{};
  TDPoint shownPosition_{};
};
