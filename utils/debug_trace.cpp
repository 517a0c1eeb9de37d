// Trace output: handed to the registered receiver, or dropped when there is none.
#include "utils/debug_trace.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "utils/system_reason.h"

namespace Debug {

namespace {
TTraceReceiver* receiver = nullptr;
}

void SetTraceReceiver(TTraceReceiver* r) { receiver = r; }

void TRACE(int kind, const char* format, ...) {
  // With no receiver registered the text is not even formatted.
  if (!receiver) return;
  char text[kMaxTraceBytes + 1];
  va_list arguments;
  va_start(arguments, format);
  // Text beyond 1023 bytes is cut off; vsnprintf still writes the closing zero.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  receiver->Trace(kind, text);
}

void Win32ErrorMessage(std::string& text) {
  // errno is read first, because building the strings below may change it.
  const int code = errno;
  const std::string system = system_reason::Text(code);
  text = "Win32 error: " + (system.empty() ? "Unknown error " + std::to_string(code) : system);
}

void TRACE_Win32Error() {
  std::string text;
  Win32ErrorMessage(text);
  // The text is passed as an argument, since a percent sign inside it would be read as a format.
  TRACE(0, "%s", text.c_str());
}

}  // namespace Debug
