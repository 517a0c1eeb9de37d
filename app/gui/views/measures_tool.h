// CMeasuresTool: the measuring tool of a map view. The user points at the map and the measuring
// window shows the distance of two points, the angle of three, the area of up to 60 or the map
// sheet of one, by the page chosen there; each completed input is measured and the next begins,
// until the locator is stopped.
#pragma once

#include <memory>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class TInputLocator;
class TMeasuringDlg;

class CMeasuresTool : public CViewBaseTool {
public:
  static constexpr int kPoints = 60;

  explicit CMeasuresTool(MapViewSite* view);
  ~CMeasuresTool();

  // A running tool gets a new window on the distance page; its locator runs on.
  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // Null while the tool is idle.
  TMeasuringDlg* Dialog() const { return dialog_.get(); }

private:
  void PointsChanged();
  void Complete();
  void ModeChanged(int mode);
  void SetMode(int mode);
  void End();

  std::unique_ptr<TInputLocator> locator_;
  std::unique_ptr<TMeasuringDlg> dialog_;
  TDPoint devices_[kPoints]{};
  TUPoint points_[kPoints]{};
};
