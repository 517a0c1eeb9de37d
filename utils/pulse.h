// Progress pulses: the record a long operation sends to the host's progress window, the receiver that
// stands in for that window (called synchronously, like the window message it replaces) and the
// exception that unwinds the operation when the receiver asked to stop. The layer database and the
// bitmap library speak it alike, so one receiver serves both.
#pragma once

#include <cstdint>

#include "utils/exception.h"

// The window message number of the original protocol, kept as the receiver's message identity.
inline constexpr int WM_PULSE = 1324;

enum TPulseState { psStart = 0, psProgress = 1, psEnd = 2 };

struct TPulseInfo {
  std::int32_t Percent = 0;  // 0 to 100 (a position left of the sweep start gives less than 0)
  std::int32_t Stop = 0;     // the receiver sets it non-zero to stop the sweep
  char Text[256] = {};       // always sent empty
};
static_assert(sizeof(TPulseInfo) == 264);

// The host's progress window. info is null for the start message.
class TPulseReceiver {
public:
  virtual std::intptr_t Pulse(TPulseInfo* info, int state) = 0;

protected:
  ~TPulseReceiver() = default;
};

// A stop asked for through a pulse; the message is empty.
class EUserBreak : public Exception {
public:
  EUserBreak() : Exception(std::string()) {}
};
