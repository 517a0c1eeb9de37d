// TPanelWst: the map canvas. It owns the primitive drawer, whose transformation is the view's
// world window, and the off-screen picture the owner draws the map into (OnDraw); the window only
// ever shows the picture, and only world windows declared invalid are drawn again. Single-primitive
// drawing reaches it through TPrimitiveCanvas.
#pragma once

#include <QRect>

#include <functional>
#include <optional>
#include <vector>

#include "viewkit/bmp_cache.h"
#include "viewkit/locator_panel.h"
#include "viewkit/primitive_canvas.h"
#include "viewkit/primitives.h"

class TPanelWst : public TLocatorPanel, public TPrimitiveCanvas {
public:
  // The owner draws into sender, active on the picture; updateWindow null: the whole view. A user
  // break raised here stops the drawing.
  using TWstDrawEvent = std::function<void(TPrimitives& sender, const TUWindow* updateWindow)>;

  explicit TPanelWst(QWidget* parent = nullptr);
  ~TPanelWst() override;

  TPrimitives& Primitives() { return primitives_; }
  TBmpCache& BmpCache() { return bmpCache_; }
  TWstDrawEvent OnDraw;
  bool Drawing() const { return drawing_; }

  // A changed object's drawing may reach this far past its stored window (a symbol or a text about
  // its point, a wide pen); what is drawn again of a window reaches as far past it, so that what
  // crosses its edge is found.
  static constexpr int kReachPixels = 32;

  // Clears the picture and draws all of it again; nothing while drawing.
  void Redraw();
  // While held (a long operation of the map runs) the canvas keeps its last picture: what is asked
  // of it meanwhile (a redraw, invalid windows, a picture made anew) is drawn once when the last
  // hold goes: the invalid windows alone when nothing asked for the whole.
  void Hold() { ++holds_; }
  void Release();
  bool Held() const { return holds_ > 0; }
  // A world window whose drawing changed; drawn by UpdateInvalidUWindows or UpdateInvalid.
  void InvalidateUWindow(const TUWindow& window);
  // The whole picture changed: UpdateInvalid draws all of it.
  void InvalidateWhole() { wholeInvalid_ = true; }
  bool HasInvalid() const { return wholeInvalid_ || !invalidWindows_.empty(); }
  // Draws the union of the invalid windows again, with what reaches into it, the rest of the
  // picture kept as it is: the same pixels as a whole drawing; nothing when there is none.
  void UpdateInvalidUWindows();
  // Draws what was invalidated: the whole picture when it was asked for, else the windows.
  void UpdateInvalid();

  void WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) override;
  void DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) override;
  void DoDraw() override;
  void PaintXor(const QRegion& area, const std::function<void(QPainter&)>& draw) override;
  void InvertArea(const QRegion& area) override;

  // TPrimitiveCanvas: the locator's echo is off the picture while another drawer holds it.
  TPrimitives& Drawer() override { return primitives_; }
  QPainter* GetDC() override;
  void ReleaseDC() override;
  void BitBlt() override { bmpCache_.BitBlt(); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void PaintWindow(QPainter& window, const QRegion& area) override;
  // While drawing, the parent window cannot be closed.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Runs the owner's drawing into the picture (see DoDraw).
  void DrawPicture();
  // A paint found the picture invalid: it is drawn from the event loop, where the owner's drawing
  // may process events and a stop can end it.
  void ScheduleDrawing();

  bool drawing_ = false;
  bool drawingScheduled_ = false;
  int holds_ = 0;
  bool heldRedraw_ = false;
  bool wholeInvalid_ = false;
  TPrimitives primitives_;
  TBmpCache bmpCache_;
  std::vector<TUWindow> invalidWindows_;
  const TUWindow* updateWindow_ = nullptr;
  std::optional<QRect> shownPart_;  // the part drawn again, while it is drawn
  int dcHolds_ = 0;
  TEchoType heldEcho_ = enNone;
  TLocator* heldLocator_ = nullptr;
};
