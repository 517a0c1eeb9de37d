// RAII_SystemFunc: reports are sent synchronously, so the host's stop request is seen right after
// the report during which the user pressed Stop.
#include "rasterkit/raii_system_func.h"

#include <cstring>

RAII_SystemFunc::RAII_SystemFunc(TPulseReceiver* host) : host_(host) {
  if (host_) host_->Pulse(nullptr, psStart);
}

RAII_SystemFunc::~RAII_SystemFunc() {
  if (!host_) return;
  try {
    (*this)(100);
  } catch (...) {
    // The operation is over; a stop asked at its last report has nothing left to stop.
  }
  host_->Pulse(nullptr, psEnd);
}

void RAII_SystemFunc::operator()(unsigned percent, const char* text) {
  if (!host_) return;
  info_.Percent = static_cast<std::int32_t>(percent);
  if (text) {
    std::strncpy(info_.Text, text, sizeof info_.Text - 1);
    info_.Text[sizeof info_.Text - 1] = '\0';
  }
  host_->Pulse(&info_, psProgress);
  if (info_.Stop) throw EUserBreak();
}
