// MapViewSite: what a tool of a map view uses of its view. The view implements it and owns its
// tools; a tool knows its view only through this, so that a change to the view rebuilds none of
// them and a tool can be read without the view.
#pragma once

#include <functional>
#include <optional>

#include "app/core/mapops/theme_filter.h"
#include "utils/coordinates.h"

class CIATools;
class CMapDocument;
class CSelectedPrims;
class ILastSelectedPrimitive;
class QMenu;
class QString;
class QWidget;
class TBaseMapViewComps;
class TBaseMapViewWnd;
class TLayer;
class TPanelWst;
class TPrimitive;

class MapViewSite {
public:
  // Picks take this many pixels of tolerance.
  static constexpr int kPickPixels = 4;

  // The view as a window: the owner of a tool's dialogs, the place of its tool window.
  virtual QWidget& ViewWidget() = 0;
  // The window the tools' windows belong to: the main window, or the view's own window without one.
  virtual QWidget* MainWindow() const = 0;
  virtual TPanelWst* ViewPanel() const = 0;
  virtual CMapDocument* ViewDocument() const = 0;
  // The document's current layer, which the tools work on.
  virtual TLayer* CurrentLayer() const = 0;
  // The view scale of the document manager's active map view; none when no map view is active.
  virtual std::optional<int> ActiveViewScale() const = 0;
  // The point-input menus and the coordinate aids behind them; no aids before the view made them.
  virtual TBaseMapViewComps& Comps() const = 0;
  virtual QMenu* EndMenu() const = 0;
  virtual QMenu* InputPointsMenu() const = 0;
  virtual CIATools* CoordinateAids() const = 0;
  virtual void UpdateHelpBar() = 0;
  // Where the new-primitive window remembers the class chosen last per kind; null when nowhere.
  virtual ILastSelectedPrimitive* LastSelectedPrimitive() = 0;

  // The world window the panel shows; the transformation that shows exactly a window, with no redraw.
  virtual TUWindow ViewWindow() const = 0;
  virtual void SetTransformation(const TUWindow& window) = 0;
  // Draws the panel again, now, or once the paint under way ends.
  virtual void RedrawPanel() = 0;

  virtual CSelectedPrims& Selection() = 0;
  virtual void ClearSelection() = 0;
  virtual void ShowPrimitive(int lid, int kind, int info, int mode, COLORREF colour, bool keep) = 0;
  virtual TPrimitive* HighlightPrimitive(TPrimitive*& primitive, int mode, COLORREF colour, bool keep) = 0;
  // Shows where a primitive is, brought into view as the mode says: drawn in the colour in place of
  // the one marked before, while the selection stays as the user made it.
  virtual void MarkPrimitive(int lid, int kind, int info, int mode, COLORREF colour) = 0;

  // What the windows that show their objects on the map ask of the view: the layer it works on (the
  // previous one back; the caption names a layer given), its scale, the world window it shows, and
  // the property pick: the user points at a property polygon of the cadastre layer with that LID
  // (of the current layer for -1), and `picked` gets its Info.
  virtual TLayer* SetCurrentLayer(TLayer* layer, bool flag, bool keepVisible) = 0;
  virtual void SetViewScale(int scale) = 0;
  virtual int ShownScale() const = 0;
  virtual void SetViewWindow(const TUWindow& window) = 0;
  virtual void InputCadImot(std::function<void(int info)> picked, int cadastreLid) = 0;
  // The user draws a world window on the panel with the prompt; false when the user gave none.
  virtual bool InputWindow(TUWindow& window, const QString& prompt) = 0;
  // The common part of two polygons of two layers drawn over the map in the colour.
  virtual void ShowPolygonIntersection(int lid1, int info1, int lid2, int info2, COLORREF colour) = 0;

  // What the view does with a polygon it formed; empty when nothing.
  virtual const std::function<void(TPrimitive*)>& PolygonFormedHandler() const = 0;
  // The tool that takes the space key while it runs; an empty one gives the key back to the view.
  virtual void SetSpaceKeyHandler(std::function<void(TBaseMapViewWnd& view, char key)> handler) = 0;

protected:
  ~MapViewSite() = default;
};
