// CGSVisPntsTool: the map view's input of the points visible from a geodetic point. The user picks
// a geodetic point of the current layer; the visible-points dialog then runs for it.
#pragma once

#include <memory>

#include "utils/coordinates.h"

class MapViewSite;
class TGeosetVisPointsDlg;
class TInputLocator;

class CGSVisPntsTool {
public:
  static constexpr int kPickPixels = 8;
  static constexpr const char* kPrompt = "[Видими точки] Посочете геодезична точка";

  explicit CGSVisPntsTool(MapViewSite* view);
  ~CGSVisPntsTool();
  CGSVisPntsTool(const CGSVisPntsTool&) = delete;
  CGSVisPntsTool& operator=(const CGSVisPntsTool&) = delete;

  // Returns once the pick and the dialog for the picked point are over.
  void Start();

  TInputLocator& Locator() const { return *locator_; }
  // The dialog while it runs.
  TGeosetVisPointsDlg* Dialog() const { return dialog_.get(); }

private:
  void Picked();

  MapViewSite* const view_;
  std::unique_ptr<TInputLocator> locator_;
  std::unique_ptr<TGeosetVisPointsDlg> dialog_;
  TUPoint point_{};
  TDPoint device_{};
  // The picked point during Start; 0 for none.
  int picked_ = 0;
};
