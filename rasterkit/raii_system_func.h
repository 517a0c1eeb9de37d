// RAII_SystemFunc: the progress channel of one long bitmap operation. Made with the bitmap's host
// (null: nothing is sent), it sends the start, one report per call and, when it ends, 100 percent and
// the end, also when the operation leaves by an exception. A report after which the host has asked
// to stop raises EUserBreak; every later report of the same channel raises again.
#pragma once

#include "utils/pulse.h"

class RAII_SystemFunc {
public:
  explicit RAII_SystemFunc(TPulseReceiver* host);
  ~RAII_SystemFunc();
  RAII_SystemFunc(const RAII_SystemFunc&) = delete;
  RAII_SystemFunc& operator=(const RAII_SystemFunc&) = delete;

  // A null text keeps the text of the previous report.
  void operator()(unsigned percent, const char* text = nullptr);

  // The percentage after `done` of `total` rows or bands: the factor 100 / total is held in single
  // precision, as every row loop of the library reports it, so the last step may say 99.
  static unsigned Percent(unsigned done, float step) { return static_cast<unsigned>(done * step); }
  static float Step(unsigned total) { return 100.0f / static_cast<float>(total); }

private:
  TPulseInfo info_;
  TPulseReceiver* host_;
};
