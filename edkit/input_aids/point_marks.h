// TPointMarks: marks drawn over a map canvas's picture: a point as the marker symbol of the view's
// bundles, a guide line across the view through two points, a segment. The picture is bound for
// the marks' lifetime when the canvas's drawer is not drawing already, and copied to the window
// when they are done. Drawing never raises for the points given: a guide line through two points
// too close to fix a direction is left out.
#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

#include "edkit/edit_frame.h"
#include "utils/coordinates.h"

class TBundles;
class TPanelWst;

class TPointMarks {
public:
  // The marker bundle of the marks and how large they stand.
  static constexpr int kMarkerIndex = 2;
  static constexpr double kSizeFactor = 2.0;
  // Window-system colour values (0x00BBGGRR) of the first and the second point.
  static constexpr std::uint32_t kFirstColor = 0x0000FF;
  static constexpr std::uint32_t kSecondColor = 0xFF0000;

  TPointMarks(TPanelWst& view, TBundles& bundles);
  ~TPointMarks();
  TPointMarks(const TPointMarks&) = delete;
  TPointMarks& operator=(const TPointMarks&) = delete;

  // The marker centred on the point, in the bundle's own colour or in the one given.
  void Point(const TUPoint& at, std::optional<std::uint32_t> color = std::nullopt);
  // The line through both points as wide as twice the visible world window, grey, dashed.
  void LineAcross(const TUPoint& p1, const TUPoint& p2);
  void Segment(const TUPoint& a, const TUPoint& b, Qt::PenStyle style = Qt::DashLine);

private:
  TPanelWst& view_;
  TBundles& bundles_;
  bool boundHere_;
  std::optional<edit_frame::TDrawerScope> drawer_;
  Qt::BGMode backgroundBefore_;
};

// True when any coordinate of the points differs from 0: an aid's points are all 0 exactly while
// it is not in use.
bool InUse(std::initializer_list<TUPoint> points);
