// The animated selection outline: its frames as a pure function of the rectangle, the client
// rectangle and the pattern, and the overlay that shows the last frame.
#include "edkit/services/selected_area.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <bit>

#include "utils/assertion.h"

class TSelectedArea::TOverlay : public QWidget {
public:
  explicit TOverlay(QWidget* control) : QWidget(control) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

  // The overlay covers the outline alone: its ticks, its showing and its hiding paint the
  // control again only there, not the whole of a map's picture.
  void Place(const QRect& area) {
    const QRect outer = QRect(area.topLeft(), area.bottomRight()).normalized();
    QRegion ring(outer);
    if (outer.width() > 2 && outer.height() > 2) ring -= QRegion(outer.adjusted(1, 1, -1, -1));
    setMask(ring.isEmpty() ? QRegion(0, 0, 1, 1) : ring);
  }

  void Show(std::vector<TOutlinePixel> frame) {
    frame_ = std::move(frame);
    update(mask());
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const TOutlinePixel& p : frame_) {
      painter.setPen(p.bit ? kBitOneColor : kBitZeroColor);
      painter.drawPoint(p.at);
    }
  }

private:
  std::vector<TOutlinePixel> frame_;
};

void TSelectedArea::ClippedLine(QPoint from, QPoint to, const QRect& client, std::uint32_t& state,
                                std::vector<TOutlinePixel>& out) {
  NX_ASSERT(from.x() == to.x() || from.y() == to.y());
  const bool vertical = from.x() == to.x();
  const int fixed = vertical ? from.x() : from.y();
  const int low = vertical ? client.left() : client.top();
  const int high = vertical ? client.right() : client.bottom();
  const int clipMin = vertical ? client.top() : client.left();
  const int clipMax = vertical ? client.bottom() : client.right();
  if (fixed <= low || fixed >= high) return;
  int a = vertical ? from.y() : from.x();
  int b = vertical ? to.y() : to.x();
  const bool ascending = a <= b;
  int& smaller = ascending ? a : b;
  int& larger = ascending ? b : a;
  smaller = std::max(smaller, clipMin);
  larger = std::min(larger, clipMax);
  if (smaller >= larger) return;
  const int step = ascending ? 1 : -1;
  // The last point is left out, so that the next edge draws the shared corner.
  for (int v = a; v != b; v += step) {
    out.push_back({vertical ? QPoint(fixed, v) : QPoint(v, fixed), (state & 1U) != 0});
    state = std::rotr(state, 1);
  }
}

TSelectedArea::TSelectedArea(QWidget* control) : control_(control) {
  NX_ASSERT(control != nullptr);
  overlay_ = std::make_unique<TOverlay>(control);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Timer(); });
}

TSelectedArea::~TSelectedArea() { Set_Visible(false); }

void TSelectedArea::Set_SelectedArea(const QRect& rect) {
  NX_ASSERT(!visible_);
  area_ = rect;
}

void TSelectedArea::Set_Interval(unsigned interval) {
  NX_ASSERT(!visible_);
  interval_ = interval;
}

void TSelectedArea::Set_Mask(std::uint32_t mask) {
  NX_ASSERT(!visible_);
  mask_ = mask;
}

void TSelectedArea::Set_SpinClockwise(bool clockwise) {
  NX_ASSERT(!visible_);
  spinClockwise_ = clockwise;
}

void TSelectedArea::Set_Visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) {
    timer_.stop();
    overlay_->hide();
    return;
  }
  overlay_->setGeometry(control_->rect());
  overlay_->Place(area_);
  overlay_->Show({});
  overlay_->raise();
  overlay_->show();
  timer_.start(static_cast<int>(interval_));
}

std::vector<TSelectedArea::TOutlinePixel> TSelectedArea::Frame(const QRect& area, const QRect& client,
                                                               std::uint32_t mask, bool clockwise) {
  const QPoint lt(area.left(), area.top()), lb(area.left(), area.bottom());
  const QPoint rb(area.right(), area.bottom()), rt(area.right(), area.top());
  const QPoint corners[] = {lt, clockwise ? lb : rt, rb, clockwise ? rt : lb, lt};
  std::vector<TOutlinePixel> out;
  std::uint32_t state = mask;
  for (int i = 0; i + 1 < static_cast<int>(std::size(corners)); ++i)
    ClippedLine(corners[i], corners[i + 1], client, state, out);
  return out;
}

void TSelectedArea::Timer() {
  // The client rectangle as the window system gives it: right and bottom one past the last pixel.
  const QRect clip(QPoint(0, 0), QPoint(control_->width(), control_->height()));
  overlay_->setGeometry(control_->rect());
  overlay_->Show(Frame(area_, clip, mask_, spinClockwise_));
  mask_ = std::rotr(mask_, kShiftPerTick);
}
