// CViewBaseTool: what every tool of a map view shares: its view, and the floating tool window that
// hosts the tool's form beside the view. The tool window belongs to the main window's windows,
// stands at the view's top right inside the screen and fits its form each time it is shown.
#pragma once

#include <QPointer>

#include <vector>

#include "shapecore/prim_info.h"
#include "utils/coordinates.h"

class QWidget;
class MapViewSite;
class TLocator;

class CViewBaseTool {
public:
  explicit CViewBaseTool(MapViewSite* view);
  ~CViewBaseTool();
  CViewBaseTool(const CViewBaseTool&) = delete;
  CViewBaseTool& operator=(const CViewBaseTool&) = delete;

  // Hosts the form in a new tool window and shows it; a tool window of an earlier call is freed
  // first, with its form. The tool window owns the form from here on.
  void ShowInToolWindow(QWidget* form);
  // The form's caption and size go to the tool window, which is placed again.
  void FitToolWindow();
  // Frees the tool window and the form it hosts; nothing when there is none. A button of the window
  // may be the one that stopped the tool, so the window hides now and goes once that event is over.
  void FreeToolWindow();
  // Null when there is none.
  QWidget* ToolWindow() const;
  // The window's left side at the view's right edge, at the view's top, moved left and down as far
  // as it takes to stand inside the view's screen, and on to where it covers no other open window.
  void PlaceAtViewTopRight(QWidget& window) const;

  // The candidate after the current one, the first after the last; with otherKind the next one of
  // another kind than the current's, or the current one when there is none.
  static int NextCandidate(const std::vector<TPrimInfo>& candidates, int current, bool otherKind);

protected:
  // The XOR echo of a line through the points entered: the segment from the last one to the point
  // about to be entered, and all of them on a repaint. The same segments each time, so that drawing
  // them again erases exactly what was drawn.
  void EchoSegment(TLocator& locator, const TUPoint* points, const TDPoint& to) const;
  void EchoLine(TLocator& locator, const TUPoint* points, TDPoint* devices) const;

  MapViewSite* const view_;

private:
  // The main window may go first and take its child windows with it.
  QPointer<QWidget> toolWindow_;
};
