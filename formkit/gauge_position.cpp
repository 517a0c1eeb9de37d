// The lazily set progress bar of gauge_position.h.
#include "formkit/gauge_position.h"

#include <QProgressBar>

#include <algorithm>
#include <utility>

namespace {

qint64 Done(const QProgressBar& bar, int position) {
  return std::clamp<qint64>(qint64(position) - bar.minimum(), 0, qint64(bar.maximum()) - bar.minimum());
}

// What a position shows on a bar: its share in half percents (whether the style rounds the
// percentage or cuts it) and the pixel its bar reaches.
std::pair<qint64, int> GaugeShown(const QProgressBar& bar, int position) {
  const qint64 total = qint64(bar.maximum()) - bar.minimum();
  if (total <= 0) return {position, 0};
  return {Done(bar, position) * 200 / total, GaugeReach(bar, position)};
}

}  // namespace

int GaugeReach(const QProgressBar& bar, int position) {
  const qint64 total = qint64(bar.maximum()) - bar.minimum();
  if (total <= 0) return 0;
  return static_cast<int>(Done(bar, position) * std::max(bar.contentsRect().width(), 0) / total);
}

TGaugePosition::TGaugePosition(QProgressBar* bar) : bar_(bar), position_(bar->value()) {}

void TGaugePosition::SetValue(int position) {
  const int minimum = bar_->minimum(), maximum = bar_->maximum();
  // The bar ignores a position outside its range, unless it is busy (0..0).
  if ((position < minimum || position > maximum) && (minimum != 0 || maximum != 0)) return;
  position_ = position;
  const int shown = bar_->value();
  if (position_ == shown) return;
  if (position_ == minimum || position_ == maximum || GaugeShown(*bar_, position_) != GaugeShown(*bar_, shown))
    bar_->setValue(position_);
}

void TGaugePosition::SetRange(int minimum, int maximum) {
  if (bar_->value() != position_) bar_->setValue(position_);
  bar_->setMinimum(minimum);
  bar_->setMaximum(maximum);
  position_ = bar_->value();
}
