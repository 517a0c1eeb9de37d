// TIntersectViewWnd: the window in which the user overlays the polygons of two layers of the open
// map inside a window drawn on a map view, lists the intersecting pairs with the area they share
// (kept in the map's table of intersections), shows a pair, either polygon or their common part on
// the map, opens the data of a polygon and exports the list.
#pragma once

#include <QWidget>

#include <cstdint>

#include "app/core/document/doc_view_base.h"
#include "ui_intersect_view_wnd.h"

class CDocManager;
class QAction;
class QMenu;
class MapViewSite;

// The window is laid out in intersect_view_wnd.ui; its menus and actions come from the code.
class TIntersectViewWnd : public QWidget, public CDocViewBase, public Ui::TIntersectViewWnd {
public:
  static constexpr const char* kCaption = "Сечения";
  static constexpr const char* kWindowPrompt = "Изберете прозорец за пресичане";
  static constexpr const char* kLayerRefused =
      "Тази команда изисква промяна на текущия слой, а това в момента не може да се направи.";
  static constexpr int kClientWidth = 586;
  static constexpr int kClientHeight = 288;
  // The first polygon red, the second blue, their common part yellow.
  static constexpr std::uint32_t kFirstColour = 0x0000FF;
  static constexpr std::uint32_t kSecondColour = 0xFF0000;
  static constexpr std::uint32_t kIntersectionColour = 0x00FFFF;

  TIntersectViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager);
  ~TIntersectViewWnd() override;

  // --- CDocViewBase ---------------------------------------------------------------------------
  void InitView() override;
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;

  // The second list: every present layer but the first one chosen.
  void FillIntersectLayers();
  // The export's title for the two layers' names.
  static QString ExportTitle(const QString& first, const QString& second);

  QMenu* mnuPolygon;
  QMenu* mnuIsect;
  QAction* miShowPolygon;
  QAction* miPolygonData;
  QAction* miShowIsect;
  QAction* acShowWholeIsect;
  QAction* acPrint;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void ConnectForm();
  void FormCreate();
  void bnIntersectClick();
  void miShowPolygonClick();
  void miPolygonDataClick();
  void miShowIsectClick();
  void acShowWholeIsectExecute();
  void acPrintUpdate();
  void acPrintExecute();
  void GridPopup(const QPoint& at);

  // The active map view, or a new one; null when there can be none.
  MapViewSite* MapView();
  // Whether the grid has a row to act on.
  bool HasCurrentRow() const;
  // Whether the grid's selected column is that of the first layer's polygons.
  bool FirstColumnSelected() const;
  int RowValue(const char* field) const;

  CDocManager& manager_;
  bool popupsOn_ = false;
  bool closing_ = false;
};
