// CPrimitiveInfoTool: the information tool of a map view. The user points at the map; the
// primitives under the point in all layers are found, the first is highlighted and shown in the
// information window, and Space steps to the next one found there (Shift+Space to the next of
// another kind). The tool runs until its locator is stopped.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class TInputLocator;
class TPrimitive;
class TPrimitiveInfoDlg;

class CPrimitiveInfoTool : public CViewBaseTool {
public:
  static constexpr int kPickPixels = 3;

  explicit CPrimitiveInfoTool(MapViewSite* view);
  ~CPrimitiveInfoTool();

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // Null while no tool window hosts it.
  TPrimitiveInfoDlg* Dialog() const;
  const std::vector<TPrimInfo>& Candidates() const { return candidates_; }
  int Current() const { return current_; }

private:
  void Pick();
  void Step(bool otherKind);
  // The candidate's table in its layer positioned on it; null when it is gone.
  TPrimitive* Positioned(const TPrimInfo& candidate) const;
  void Show(TPrimitive* primitive);
  void FitShownWindow();
  void End();

  std::unique_ptr<TInputLocator> locator_;
  QPointer<TPrimitiveInfoDlg> dialog_;
  TUPoint point_{};
  TDPoint device_{};
  std::vector<TPrimInfo> candidates_;
  int current_ = 0;
};
