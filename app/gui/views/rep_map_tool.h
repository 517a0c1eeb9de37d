// CRepMapTool: the report's pick of an object on a map view. The user points at the current layer
// until a polygon of the wanted polygon type or a geodetic point, as the report asked, is hit; it
// becomes the report services' last primitive. When the pick ends, picked or given up, and when
// the tool goes while the pick runs, the report is told once, by a call posted to the main window:
// it runs after the locator has stopped, so that the report's new run never starts inside it.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "app/gui/views/view_base_tool.h"
#include "utils/coordinates.h"

class QObject;
class TInputLocator;

class CRepMapTool : public CViewBaseTool {
public:
  static constexpr int kPickPixels = 4;

  explicit CRepMapTool(MapViewSite* view);
  ~CRepMapTool();

  // kind 3 (a polygon of polygonType) or 6 (any geodetic point); reportPicked is posted to the main
  // window when the pick ends.
  void Start(int kind, int polygonType, std::function<void()> reportPicked, const QString& prompt);

  TInputLocator& Locator() const { return *locator_; }

private:
  void Pick();
  // Posts the report's call, once per start.
  void TellReport();

  std::unique_ptr<TInputLocator> locator_;
  TUPoint point_{};
  TDPoint device_{};
  std::function<void()> reportPicked_;
  QPointer<QObject> receiver_;
  int kind_ = 0;
  int polygonType_ = 0;
};
