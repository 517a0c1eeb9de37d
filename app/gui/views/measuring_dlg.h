// TMeasuringDlg: the tool window of the measuring tool. Its four pages measure the points given:
// the distance of the last two with its parts along the axes, the angle at the middle one of the
// last three, the area they enclose and the map sheet that holds the first. A change of page
// forgets the points and tells the tool the new mode.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "edkit/tool_windows/a_tool_form.h"
#include "utils/coordinates.h"

class QLineEdit;
class QTabWidget;

class TMeasuringDlg : public TAToolForm {
public:
  static constexpr int kClientWidth = 227, kClientHeight = 127;
  enum TMode { kDistance, kAngle, kArea, kMapSheet };

  // The view scale of the active map view, none when there is none.
  using TActiveViewScale = std::function<std::optional<int>()>;

  TMeasuringDlg(QWidget* owner, TActiveViewScale activeViewScale);

  // Measures the points on the active page; the boxes keep the result, the points are not kept.
  void SetPoints(const TUPoint* points, int count);
  void ClearPoints();
  int GetMode() const;
  void Recalc();
  void SetOnModeChange(std::function<void(int mode)> onModeChange) { OnModeChange = std::move(onModeChange); }
  // Below this many points entered the tool shows a rubber band.
  int EchoLimit() const { return echoLimit_; }

  QTabWidget* Pages;
  QWidget *DistanceSheet, *AngleSheet, *AreaSheet, *MapSheet;
  QLineEdit *edDist, *edDeltaX, *edDeltaY, *edAngle, *edArea, *edMapSheet;
  std::function<void(int mode)> OnModeChange;

private:
  void PagesChange(int index);

  TActiveViewScale activeViewScale_;
  std::vector<TUPoint> points_;
  int echoLimit_ = 2;
};
