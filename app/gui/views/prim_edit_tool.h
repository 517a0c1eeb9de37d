// CPrimEditTool: the map view's editing of a primitive. The user points at the current layer; the
// first primitive found there goes into the properties window for editing, and a label, a symbol
// or a text is also taken over by the edit locator, which moves it on the map. Space steps to the
// next primitive found under the point (Shift+Space to the next of another kind).
#pragma once

#include <memory>
#include <vector>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class TPrimEditLocator;
class TPrimitive;
class TPrimitivePropsDlg;

class CPrimEditTool : public CViewBaseTool {
public:
  static constexpr int kPoints = 3;
  static constexpr int kPickPixels = 4;

  explicit CPrimEditTool(MapViewSite* view);
  ~CPrimEditTool();

  // A running tool only takes the current layer and pixel size again.
  void Start();

  TPrimEditLocator& Locator() const { return *locator_; }
  TPrimitivePropsDlg& PropsWindow() const { return *props_; }
  const std::vector<TPrimInfo>& Candidates() const { return candidates_; }
  int Current() const { return current_; }

private:
  bool Pick(int& kind, int& info, TUPoint point);
  void NextCandidate(bool otherKind);
  // The candidate's table positioned on it; null when it is gone.
  TPrimitive* Positioned(const TPrimInfo& candidate) const;
  // The properties window edits the primitive (shown), or hides for a label.
  void Edit(TPrimitive* primitive);
  void End();

  std::unique_ptr<TPrimEditLocator> locator_;
  // Owned by the view, as its child.
  TPrimitivePropsDlg* props_;
  TUPoint points_[kPoints]{};
  TDPoint devices_[kPoints]{};
  std::vector<TPrimInfo> candidates_;
  int current_ = 0;
};
