// TBaseMapViewComps: the two popup menus a map view's locators show while the user enters points.
// pmEnd only ends the input; pmInputPoints carries the whole vocabulary of point input: ending,
// cancelling, stepping back, closing on the first point, typed coordinates and snapping. Each item
// forwards to the running locator of the view's panel or to the view's input aids; the hints name
// the items' keys and are shown in the help bar.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class CIATools;
class MapViewSite;

class TBaseMapViewComps : public QObject {
public:
  // The tag of pmEnd's item.
  static constexpr int kEndLocatorTag = 1;

  TBaseMapViewComps(QObject* owner, MapViewSite& view);
  ~TBaseMapViewComps() override;

  QMenu* pmEnd;
  QMenu* pmInputPoints;
  // The items the tools show and hide as the input goes on.
  QAction* miEndLocator = nullptr;
  QAction* miIPTEnd = nullptr;
  QAction* miIPTCancel = nullptr;
  QAction* miIPTLocateBack = nullptr;
  QAction* miIPTLocateFirst = nullptr;
  QAction* miIPTMapLocateLenghtenToChain = nullptr;

  // The item of either menu (or of the coordinates submenu) with that object name; null when none.
  QAction* Item(const QString& name) const;
  // Triggers the visible, enabled item of the menu or its submenus whose shortcut is the plain key;
  // false when there is none.
  static bool TriggerShortcut(QMenu* menu, int key);

  void miEndLocatorClick();
  void miIPTEndClick();
  void miIPTCancelClick();
  void miIPTLocateBackClick();
  void miIPTLocateFirstClick();
  void miIPTMapNearestChainClick();
  void miIPTMapNearestVertexClick();
  void miNearestSBClick();
  void miNearestGSClick();
  void miGeosetPntClick();
  void miIPTMapLocateLenghtenToChainClick();
  void miIPTLocateCoordAbsoluteClick();
  void miIPTLocateCoordOffsetClick();
  void Polar1Click();
  void miOrtogonalClick();
  void miIPTTwoPointsTwoAnglesClick();
  void miIPTTwoPointsTwoDistClick();
  void miIPTTwoPointsAngleDistClick();
  void miIPTAngleDistFromOtherClick();
  void miIPTAngleDistFromCurrClick();

private:
  // The coordinate aid of the view's input aids; nothing before the view made them.
  void Aid(void (CIATools::*aid)());

  MapViewSite& view_;
};
