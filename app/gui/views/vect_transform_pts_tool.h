// CVectTransformPtsTool: the map view's vector transformation. The user clicks control points, for
// each of which the transformation asks the new coordinates; the points are marked on the map, and
// "Край" transforms the current layer, or only its selected primitives when some are selected.
// Giving up discards the points and their marks.
#pragma once

#include <memory>

#include "utils/coordinates.h"

class CVectorTransform;
class MapViewSite;
class TInputLocator;
class TMProgressMngr;

class CVectTransformPtsTool {
public:
  static constexpr int kPoints = 200;
  static constexpr const char* kPrompt = "[Трансформация] Посочете поне три точки";
  static constexpr const char* kPointsPrompt = "[Трасформация] Зададени %1 точки";
  static constexpr const char* kPickPrompt = "Посочете точка.";

  explicit CVectTransformPtsTool(MapViewSite* view);
  ~CVectTransformPtsTool();
  CVectTransformPtsTool(const CVectTransformPtsTool&) = delete;
  CVectTransformPtsTool& operator=(const CVectTransformPtsTool&) = delete;

  void Start();

  TInputLocator& Locator() const { return *locator_; }
  CVectorTransform& Transformation() const { return *transform_; }

private:
  void PointEntered(TUPoint& point, bool& reject);
  void Transform();
  void GaveUp();
  void MarkPoints();

  MapViewSite* const view_;
  std::unique_ptr<TInputLocator> locator_;
  TUPoint points_[kPoints]{};
  TDPoint devices_[kPoints]{};
  std::unique_ptr<TMProgressMngr> progress_;
  std::unique_ptr<CVectorTransform> transform_;
  // Set while the tool stops itself to transform: that stop is no giving up.
  bool busy_ = false;
};
