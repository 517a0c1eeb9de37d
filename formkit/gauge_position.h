// TGaugePosition: the position a run gives a progress bar, set on the bar only when what the bar
// shows moves. A reader steps at every line, and setting a bar measures its text and repaints it;
// the progress window and the batch import's bars keep their positions through it.
#pragma once

class QProgressBar;

// The pixel a bar reaches inside its contents at a position of its range, clamped to the range.
int GaugeReach(const QProgressBar& bar, int position);

class TGaugePosition {
public:
  TGaugePosition() = default;
  // Takes the bar's value as the run's position.
  explicit TGaugePosition(QProgressBar* bar);

  // The position the bar would hold had every step been set on it.
  int Value() const { return position_; }
  // As the bar's setValue: a position outside the range is ignored. The bar is set when its share
  // or the pixel its bar reaches moves, and always at either end of the range.
  void SetValue(int position);
  // The range as the bar's minimum then maximum; the bar takes the run's position first, so that the
  // new range treats it as it always did.
  void SetRange(int minimum, int maximum);

private:
  QProgressBar* bar_ = nullptr;
  int position_ = 0;
};
