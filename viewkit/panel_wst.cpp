// The map canvas: drawing into the picture, invalid windows, the XOR surface of the locators.
#include "viewkit/panel_wst.h"

#include <QCloseEvent>
#include <QCursor>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "viewkit/locator_hidden.h"

TPanelWst::TPanelWst(QWidget* parent) : TLocatorPanel(parent), bmpCache_(this) {}

TPanelWst::~TPanelWst() = default;

void TPanelWst::WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) {
  primitives_.WorldToDevicePnts(points, count, out);
}

void TPanelWst::DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) {
  primitives_.DeviceToWorldPnts(points, count, out);
}

void TPanelWst::resizeEvent(QResizeEvent* event) {
  // The picture may be made anew: the echo comes off the old one and goes onto the new one.
  TLocatorHidden hidden(*this);
  // Held, a picture made anew shows the last one where it reaches until the hold goes.
  const QImage last = holds_ > 0 ? bmpCache_.Image() : QImage();
  bmpCache_.Resize();
  if (!last.isNull() && bmpCache_.Image().cacheKey() != last.cacheKey())
    bmpCache_.PaintOver([&last](QPainter& painter) { painter.drawImage(0, 0, last); });
  TLocatorPanel::resizeEvent(event);
}

void TPanelWst::DoDraw() {
  if (!OnDraw) return;
  if (PaintingWindow()) {
    if (bmpCache_.Invalid() && !drawing_) ScheduleDrawing();
  } else {
    DrawPicture();
  }
  // A part drawn again changed the picture there alone: the window copies it alone.
  if (shownPart_)
    UpdateArea(*shownPart_);
  else
    bmpCache_.BitBlt();
}

void TPanelWst::ScheduleDrawing() {
  if (drawingScheduled_) return;
  drawingScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    drawingScheduled_ = false;
    Guarded([this] {
      TLocatorHidden hidden(*this);
      DoDraw();
    });
  });
}

void TPanelWst::DrawPicture() {
  if (holds_ > 0) {
    heldRedraw_ = heldRedraw_ || bmpCache_.Invalid();
    return;
  }
  // Without a view there is nothing to draw yet: the owner sets the transformation first.
  if (drawing_ || !bmpCache_.Invalid() || !primitives_.Get_IsSetTransformation()) return;
  drawing_ = true;
  const QCursor cursor = this->cursor();
  setCursor(Qt::WaitCursor);
  QWidget* frame = window();
  if (frame != this) frame->installEventFilter(this);
  const bool activated = !primitives_.Active();
  struct Restore {
    TPanelWst& canvas;
    QWidget* frame;
    QCursor cursor;
    bool activated;
    ~Restore() {
      canvas.drawing_ = false;
      if (activated) {
        canvas.primitives_.Deactivate();
        canvas.bmpCache_.ReleaseDC();
      }
      if (frame != &canvas) frame->removeEventFilter(&canvas);
      canvas.setCursor(cursor);
    }
  } restore{*this, frame, cursor, false};
  if (activated) {
    primitives_.Activate(bmpCache_.GetDC());
    restore.activated = true;
  }
  if (!updateWindow_) wholeInvalid_ = false;
  OnDraw(primitives_, updateWindow_);
  if (!updateWindow_) invalidWindows_.clear();
}

bool TPanelWst::eventFilter(QObject* watched, QEvent* event) {
  if (drawing_ && watched == window() && event->type() == QEvent::Close) {
    event->ignore();
    return true;
  }
  return TLocatorPanel::eventFilter(watched, event);
}

void TPanelWst::Redraw() {
  if (holds_ > 0) {
    heldRedraw_ = true;
    return;
  }
  if (drawing_) return;
  TLocatorHidden hidden(*this);
  bmpCache_.Invalidate();
  DoDraw();
}

void TPanelWst::Release() {
  if (holds_ == 0 || --holds_ > 0) return;
  if (heldRedraw_ || wholeInvalid_ || (bmpCache_.Invalid() && invalidWindows_.empty())) {
    heldRedraw_ = false;
    Redraw();
  } else {
    UpdateInvalidUWindows();
  }
}

void TPanelWst::InvalidateUWindow(const TUWindow& window) {
  // An import held for its length tells a window for each of its rows: they are kept as their
  // union, which is all that is drawn of them.
  constexpr std::size_t kKeptWindows = 1024;
  if (invalidWindows_.size() >= kKeptWindows) {
    TUWindow all = window;
    for (const TUWindow& w : invalidWindows_) Transformhelpers::UWindow_Union(all, w, &all);
    invalidWindows_.assign(1, all);
    return;
  }
  invalidWindows_.push_back(window);
}

void TPanelWst::UpdateInvalid() {
  if (wholeInvalid_)
    Redraw();
  else
    UpdateInvalidUWindows();
}

void TPanelWst::UpdateInvalidUWindows() {
  // Held, or drawing the picture, the windows wait for the release or for the drawing's end.
  if (invalidWindows_.empty() || holds_ > 0 || drawing_) return;
  if (!OnDraw || !primitives_.Get_IsSetTransformation() || !bmpCache_.HasBitmap()) {
    invalidWindows_.clear();
    return;
  }
  // A picture that was never drawn, or was made anew, is drawn whole.
  if (bmpCache_.Invalid()) return Redraw();
  const std::vector<TUWindow> windows = std::exchange(invalidWindows_, {});
  TUWindow all = windows.front();
  for (const TUWindow& w : windows) Transformhelpers::UWindow_Union(all, w, &all);
  TDRect r{};
  primitives_.WorldToDeviceWind(all, r);
  const QRect changed = QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom))
                            .normalized()
                            .adjusted(-kReachPixels, -kReachPixels, kReachPixels, kReachPixels) &
                        Get_ClientRect();
  if (changed.isEmpty()) return;
  // What is drawn is what reaches into the changed rectangle.
  const QRect reach = changed.adjusted(-kReachPixels, -kReachPixels, kReachPixels, kReachPixels);
  const TDPoint corners[2] = {{reach.left(), reach.bottom() + 1}, {reach.right() + 1, reach.top()}};
  TUPoint world[2]{};
  primitives_.DeviceToWorldPnts(corners, 2, world);
  const TUWindow drawn{std::min(world[0].x, world[1].x), std::min(world[0].y, world[1].y),
                       std::max(world[0].x, world[1].x), std::max(world[0].y, world[1].y)};
  TLocatorHidden hidden(*this);
  bmpCache_.BeginPart(changed);
  updateWindow_ = &drawn;
  shownPart_ = changed;
  struct Reset {
    TPanelWst& panel;
    ~Reset() {
      panel.updateWindow_ = nullptr;
      panel.shownPart_.reset();
      panel.bmpCache_.EndPart();
    }
  } reset{*this};
  DoDraw();
}

void TPanelWst::PaintXor(const QRegion& area, const std::function<void(QPainter&)>& draw) {
  bmpCache_.PaintOver([&](QPainter& p) {
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    draw(p);
  });
  UpdateArea(area);
}

void TPanelWst::InvertArea(const QRegion& area) {
  bmpCache_.Invert(area);
  UpdateArea(area);
}

QPainter* TPanelWst::GetDC() {
  if (dcHolds_++ == 0) HideLocator(heldEcho_, heldLocator_);
  return bmpCache_.GetDC();
}

void TPanelWst::ReleaseDC() {
  bmpCache_.ReleaseDC();
  if (--dcHolds_ == 0) ShowLocator(heldEcho_, heldLocator_);
}

void TPanelWst::PaintWindow(QPainter& window, const QRegion& area) {
  if (!OnDraw || !bmpCache_.HasBitmap()) return;
  // Rectangle by rectangle: the echo's lines leave thin strips whose bounding box is the window.
  for (const QRect& r : area& QRegion(Get_ClientRect())) window.drawImage(r.topLeft(), bmpCache_.Shown(), r);
}
