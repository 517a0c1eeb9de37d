// The world windows a map view moves to: zooming, panning, going to coordinates, the margins around
// a shown primitive, a redaction or an intersection. Plain arithmetic over windows, so that the
// navigation rules hold without a view.
#pragma once

#include "utils/coordinates.h"

namespace view_windows {

inline constexpr double kZoomInFactor = 0.5;
inline constexpr double kZoomOutFactor = 2.0;
inline constexpr double kWheelUpFactor = 0.85;
inline constexpr double kWheelDownFactor = 1.15;
// Wheel steps between two entries of the view history.
inline constexpr int kWheelStepsPerHistoryEntry = 10;
// A redaction is shown with this share of its half-width and half-height added on each side.
inline constexpr double kRedactionMargin = 0.05;
// A whole-layer redaction reaches this many map units beyond the layer.
inline constexpr double kWholeLayerMargin = 10.0;
// A shown primitive gets this share of its size on each side; a margin under the small limit
// takes the other one when that is over it.
inline constexpr double kPrimitiveMargin = 0.8;
inline constexpr double kSmallMargin = 2.0;
// A primitive under this share of the view in both directions is brought closer in mode 1.
inline constexpr double kTooSmallShare = 0.05;
// An intersection's margin under the small limit becomes this.
inline constexpr double kIntersectionMargin = 25.0;
// A window with no width or height cannot be shown: it is given this size in metres around its
// centre, which shows a single point with its neighbourhood at a survey's scale.
inline constexpr double kMinimumExtent = 10.0;

// Modes of showing a highlighted primitive.
inline constexpr int kShowAlways = 0;
inline constexpr int kShowWhenHidden = 1;
inline constexpr int kShowAndHighlight = 2;
inline constexpr int kNeverShow = 3;

double Width(const TUWindow& w);
double Height(const TUWindow& w);
TUPoint Centre(const TUWindow& w);
bool Inside(const TUWindow& inner, const TUWindow& outer);

// Width and height times the factor, centred on the point.
TUWindow ZoomedAt(const TUWindow& w, const TUPoint& centre, double factor);
// Each edge keeps its side of the point, its distance to it times the factor.
TUWindow ScaledAbout(const TUWindow& w, const TUPoint& point, double factor);
TUWindow Shifted(const TUWindow& w, double dx, double dy);
// The same size with its centre on the point.
TUWindow CentredOn(const TUWindow& w, const TUPoint& centre);
TUWindow Widened(const TUWindow& w, double mx, double my);
// A window that can be shown: one without width or height grows to the minimum extent.
TUWindow Showable(const TUWindow& w);
// The window grown on both sides of its short direction to the aspect (width over height) of the
// device that shows it, so that it stands in the middle of the view; a device without size keeps it.
TUWindow FittedAround(const TUWindow& w, double deviceWidth, double deviceHeight);

// The surveyors' axes: X is the northing (world y), Y the easting (world x).
TUPoint FromSurveyors(double x, double y);

TUWindow RedactionView(const TUWindow& session);
TUWindow WholeLayerRedaction(const TUWindow& extent);
// Whether highlighting in the mode moves the view to the primitive.
bool MovesTo(int mode, const TUWindow& primitive, const TUWindow& view);
// The primitive with its margins.
TUWindow PrimitiveView(const TUWindow& primitive);
TUWindow IntersectionView(const TUWindow& box);

}  // namespace view_windows
