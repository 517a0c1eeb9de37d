// TSelectedArea: a moving two-colour dotted outline over a control, marking a window of it
// (the map view's redaction window). It is drawn on a transparent overlay above the control, so
// the control's own painting is never touched, and moves on every tick of its timer.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

class TSelectedArea {
public:
  static constexpr unsigned kDefaultInterval = 60;
  static constexpr std::uint32_t kDefaultMask = 0x00FF00FF;
  // The pattern moves this many pixels a tick.
  static constexpr int kShiftPerTick = 2;
  static inline const QColor kBitZeroColor{255, 0, 0};
  static inline const QColor kBitOneColor{255, 255, 255};

  struct TOutlinePixel {
    QPoint at;
    bool bit;  // the pattern's bit: 0 red, 1 white
  };

  explicit TSelectedArea(QWidget* control);
  ~TSelectedArea();
  TSelectedArea(const TSelectedArea&) = delete;
  TSelectedArea& operator=(const TSelectedArea&) = delete;

  // The rectangle's corners in client pixels: left(), top(), right(), bottom(). The settings may
  // change only while hidden (assertion).
  void Set_SelectedArea(const QRect& rect);
  void Set_Interval(unsigned interval);
  void Set_Mask(std::uint32_t mask);
  void Set_SpinClockwise(bool clockwise);
  void Set_Visible(bool visible);

  bool Visible() const { return visible_; }
  unsigned Interval() const { return interval_; }
  std::uint32_t Mask() const { return mask_; }
  bool SpinClockwise() const { return spinClockwise_; }
  const QTimer& Ticker() const { return timer_; }

  // Draws one frame and moves the pattern on.
  void Timer();

  // The pixels of one frame of the outline clipped to the client rectangle (right and bottom
  // one past the last pixel), each edge walked from its first corner and leaving out its last.
  static std::vector<TOutlinePixel> Frame(const QRect& area, const QRect& client, std::uint32_t mask, bool clockwise);
  // One horizontal or vertical edge (a slanted one is an assertion failure): drawn only when it
  // lies strictly inside the client rectangle across its direction, clamped along it; each pixel
  // takes bit 0 of the running state, which then turns right by one.
  static void ClippedLine(QPoint from, QPoint to, const QRect& client, std::uint32_t& state,
                          std::vector<TOutlinePixel>& out);

private:
  class TOverlay;

  QWidget* control_;
  std::unique_ptr<TOverlay> overlay_;
  QTimer timer_;
  bool visible_ = false;
  QRect area_;
  unsigned interval_ = kDefaultInterval;
  std::uint32_t mask_ = kDefaultMask;
  bool spinClockwise_ = true;
};
