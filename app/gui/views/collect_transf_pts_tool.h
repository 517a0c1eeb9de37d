// CCollectTransfPtsTool: the transfer of a raster view's image onto the map. The user clicks
// control points on the image, giving each its map coordinates; "Край" hands them to the raster
// transformation, which fits the transformation, resamples the image and writes it into the current
// layer's tiles; "Отказ" drops them. The points stay marked on the image while they are collected.
#pragma once

#include <memory>

#include "edkit/transform/raster_transform.h"
#include "utils/coordinates.h"

class TInputLocator;
class TLocator;
class RasterViewSite;

class CCollectTransfPtsTool {
public:
  static constexpr int kMaxPoints = 200;
  static constexpr const char* kStartHint = "[Трансформация] Посочете поне три точки";
  static constexpr const char* kCountHint = "[Трасформация] Зададени %1 точки";
  static constexpr const char* kWindowPrompt = "Въведете прозорец където да се извърши трансформацията.";

  explicit CCollectTransfPtsTool(RasterViewSite& view);
  ~CCollectTransfPtsTool();
  CCollectTransfPtsTool(const CCollectTransfPtsTool&) = delete;
  CCollectTransfPtsTool& operator=(const CCollectTransfPtsTool&) = delete;

  // Drops the points given before and starts collecting.
  void Start();
  // Marks the points given on the view's picture.
  void DrawPoints();
  // The part of the image to transform, drawn on the view; false when none was drawn.
  bool InputTransformWindow(TUWindow& window);

  const CRasterTransform& Transform() const { return transform_; }
  TLocator& Locator() const;
  bool Busy() const { return busy_; }

private:
  void AddPoint(TUPoint& point, bool& reject);
  void Finish();
  void Cancelled();

  RasterViewSite& view_;
  std::unique_ptr<TInputLocator> locator_;
  CRasterTransform transform_;
  TUPoint worldPoints_[kMaxPoints]{};
  TDPoint devicePoints_[kMaxPoints]{};
  // Set while the finish stops the locator: the stop must not drop the points then.
  bool busy_ = false;
};
