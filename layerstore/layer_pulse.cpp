// TLayer's progress pulses: a sweep over a window reports the position of each object reached as a
// percentage of the window's cells, and stops with EUserBreak when the receiver asks for it.
#include <algorithm>
#include <cmath>

#include "layerstore/layer.h"
#include "layerstore/pulse.h"
#include "layerstore/quad_trunc.h"

TPulseReceiver* TLayer::SetPulseHandle(TPulseReceiver* receiver) {
  TPulseReceiver* previous = pulse_;
  pulse_ = receiver;
  return previous;
}

std::intptr_t TLayer::SendPulse(TPulseInfo* info, int state) {
  const std::intptr_t result = pulse_->Pulse(info, state);
  if (info && info->Stop) throw EUserBreak();
  return result;
}

void TLayer::InitPulseFunc(unsigned kind, const TUWindow& w, int mode) {
  if (!pulse_) return;
  if (mode == 0) {
    int b = 0;
    if (kind == static_cast<unsigned>(-1)) {
      for (int k = 1; k <= 8; ++k) b = std::max(b, Get_MaxDx(k));
    } else {
      b = Get_MaxDx(static_cast<int>(kind));
    }
    pulseStartX_ = TruncToQuad(w.XMin - b);
  } else if (mode == 1) {
    pulseStartX_ = TruncToQuad(w.XMin);
  }
  pulseStartY_ = TruncToQuad(w.YMin);
  pulseYSpan_ = TruncToQuad(w.YMax - w.YMin) + 1;
  pulseTotal_ = static_cast<double>(pulseYSpan_) * (TruncToQuad(w.XMax - pulseStartX_) + 1);
  SendPulse(nullptr, psStart);
}

void TLayer::PulseFunc(const TUWindow& at) {
  if (!pulse_) return;
  // In doubles: the distance from the sweep's start may be past what an int holds.
  const double steps = (static_cast<double>(TruncToQuad(at.XMin)) - pulseStartX_) * pulseYSpan_ +
                       (static_cast<double>(TruncToQuad(at.YMin)) - pulseStartY_);
  const double percent = steps / pulseTotal_ * 100;
  // A degenerate sweep window (no cells) reports 0 rather than an undefined number.
  PulseFunc(std::isfinite(percent) ? TruncToQuad(std::clamp(percent, -2e9, 2e9)) : 0);
}

void TLayer::PulseFunc(int percent) {
  if (!pulse_) return;
  TPulseInfo info;
  info.Percent = percent;
  SendPulse(&info, psProgress);
}

std::intptr_t TLayer::EndPulseFunc() {
  if (!pulse_) return 0;
  TPulseInfo info;
  info.Percent = 100;
  return SendPulse(&info, psEnd);
}
