// CFilteredSelectTool: the map view's selection by windows with a filter. Each window the user
// draws adds the primitives of the current layer in it that pass the filter of its window to the
// view's selection; the tool runs until it is stopped, and its window with the found set goes then.
#pragma once

#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class TFilteredSelectDlg;
class TInputLocator;

class CFilteredSelectTool : public CViewBaseTool {
public:
  static constexpr int kPoints = 2;
  static constexpr const char* kPrompt = "[Избор на примитиви] Посочете прозорец";

  explicit CFilteredSelectTool(MapViewSite* view);
  ~CFilteredSelectTool();
  CFilteredSelectTool(const CFilteredSelectTool&) = delete;
  CFilteredSelectTool& operator=(const CFilteredSelectTool&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // None while the tool is idle.
  TFilteredSelectDlg* Window() const { return dialog_; }

private:
  void PointsChanged();
  void SelectInWindow();

  std::unique_ptr<TInputLocator> locator_;
  // Hosted by the tool window, which owns it.
  TFilteredSelectDlg* dialog_ = nullptr;
  TUPoint points_[kPoints]{};
  TDPoint devices_[kPoints]{};
};
