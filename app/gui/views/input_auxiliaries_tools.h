// CInputAuxiliariesTools: the coordinate-input aids of a map view with the requests their dialogs
// make of the map: a reference point, a defining point, a guide line, a guide segment of a chain
// and a reference line of a chain, each pointed at on the view's panel. Each request answers false
// when the user gave up, and the asking dialog keeps its state.
#pragma once

#include "edkit/input_aids/ia_tools.h"
#include "utils/coordinates.h"

class MapViewSite;

class CInputAuxiliariesTools : public CIATools {
public:
  static constexpr const char* kReferencePoint = "Посочете отправна точка.";
  static constexpr const char* kFirstPoint = "Посочете първата определяща точка.";
  static constexpr const char* kSecondPoint = "Посочете втората определяща точка.";
  static constexpr const char* kGuideLine = "Посочете напрвляваща права.";
  static constexpr const char* kGuideSegment = "Посочете напрвляваща отсечка.";
  static constexpr const char* kReferenceLine = "Посочете отправна линия";

  explicit CInputAuxiliariesTools(MapViewSite* view);

  bool ReferencePoint(TUPoint& point);
  // index 0: the first defining point, otherwise the second.
  bool DefiningPoint(int index, TUPoint& point);
  bool GuideLine(TUPoint& first, TUPoint& second);
  bool GuideSegment(TUPoint& first, TUPoint& second);
  bool ReferenceLine(TUPoint& first, TUPoint& second);

private:
  bool AskPoint(const char* prompt, TUPoint& point);
  // The segment of a chain of the current layer near the point: its two ends.
  bool SegmentAt(const TUPoint& point, const TUWindow& window, TUPoint& first, TUPoint& second);

  MapViewSite* view_;
  TUPoint picked_[2]{};
};
