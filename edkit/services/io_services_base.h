// IIOServicesBase: the bridge through which code that owns no map view asks the user to work on a
// map: pick a primitive of a kind, give a point, a window or a series of points, run a free
// locator over the view, and paint its own marks over it. The owner supplies the canvas, the
// bundles and the locator's menus; the picking and the painting are done here.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "utils/coordinates.h"
#include "viewkit/locator.h"

class QMenu;
class QObject;
class TBundles;
class TInputLocator;
class TLayer;
class TLayers;
class TPanelWst;
class TPrimitive;

class IIOServicesBase {
public:
  using TPaintEvent = std::function<void(TPanelWst* panel, TBundles* bundles)>;
  using TPointsNotify = std::function<void(QObject* sender)>;
  using TLocatorAction = std::function<void(TLocator& sender)>;
  using TPointsEvent = std::function<void(QObject* sender, int count, bool modal)>;

  // Any polygon type.
  static constexpr int kAnyPolygonType = -1;
  // Pick tolerance of SelectPrimitive in device pixels.
  static constexpr int kPickPixels = 2;

  virtual ~IIOServicesBase();

  // Stores in Panel the canvas of the map view to work on (null when there is none).
  virtual void SetupPanel() = 0;
  virtual void SetupBundles() = 0;
  // The locator's menu, and the second one prepared for a mode (0, 1 or 2: its optional items).
  virtual void SetupPopupMenu() = 0;
  virtual void SetupPopupMenuMode(char mode) = 0;

  TPanelWst* Panel = nullptr;
  TBundles* Bundles = nullptr;
  QMenu* PopupMenu = nullptr;
  // The owner's painter over the view; a client installing its own keeps the one it replaces.
  TPaintEvent OnPaint;
  // The locator of StartLocator, owned here; null when none runs.
  TInputLocator* Locator = nullptr;

  // One primitive of the kind in the layer, or over the layers of a list; for polygons of a type
  // unless polygonType is kAnyPolygonType. prim is the kind table positioned on the pick; false
  // (prim null in the one-layer form) when nothing was accepted or the input was cancelled.
  bool SelectPrimitive(int kind, int polygonType, QString prompt, TLayer* layer, TPrimitive*& prim, bool plainMenu);
  bool SelectPrimitive(int kind, int polygonType, QString prompt, TLayers* layers, TPrimitive*& prim, bool plainMenu);
  bool SelectWindow(TUWindow& window, QString prompt);
  bool SelectPoint(TUPoint& point, QString prompt);
  // At most maxCount points into the caller's array, onPoint called as each is given.
  bool SelectPoints(QString prompt, const TPointsNotify& onPoint, TUPoint* points, int maxCount, int& count,
                    bool plainMenu);
  // A locator of count points a round calling onAction; modal: runs until the user ends or
  // cancels it, otherwise keeps running until the next StartLocator. The points event and the
  // result are not used.
  void StartLocator(QString prompt, TEchoType echo, QMenu* menu, bool stopOnAction, const TLocatorAction& onAction,
                    const TPointsEvent& onPoints, int count, bool modal, TLcResult result);
  // OnPaint over the view's picture, bound to it for the call unless a drawing holds it already.
  void FireOnPaint();

private:
  void SetupMenu(bool plainMenu);
  // The setups of a pick and its tolerance; false without a panel.
  bool BeginPick(bool plainMenu, double& tolerance);
  void FreeLocator();

  std::unique_ptr<TInputLocator> locator_;
  std::vector<TUPoint> locatorUPoints_;
  std::vector<TDPoint> locatorDPoints_;
};
