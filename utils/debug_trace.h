// Trace output to an outside debug window. No such program exists on this system: a receiver
// object may be registered in its place, and without one tracing does nothing.
#pragma once

#include <string>

namespace Debug {

// Longest traced text in bytes (the shared block of the debug window holds 1024 with the zero).
inline constexpr int kMaxTraceBytes = 1023;

class TTraceReceiver {
public:
  virtual ~TTraceReceiver() = default;
  virtual void Trace(int kind, const std::string& text) = 0;
};

// Registers the receiver (null: none); the receiver must outlive its registration.
void SetTraceReceiver(TTraceReceiver* receiver);

// Formats the text like printf and hands it to the receiver, when there is one.
void TRACE(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "Win32 error: " and the system's text of the last error (errno).
void Win32ErrorMessage(std::string& text);
// Traces Win32ErrorMessage with kind 0.
void TRACE_Win32Error();

}  // namespace Debug
