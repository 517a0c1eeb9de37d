// Shows an exception in the application's message box by severity: 0 "Внимание", 1 "Грешка",
// 2 "Фатална грешка" (with the stop icon); any other value shows the text with no caption or icon.
#pragma once

#include <exception>
#include <string>

inline constexpr int kSeverityWarning = 0;
inline constexpr int kSeverityError = 1;
inline constexpr int kSeverityFatal = 2;

void ShowErrorBox(const std::exception& e, int severity);
// A message of a failure that came without an exception, in the "Грешка" box with the stop icon.
void ShowErrorText(const std::string& message);
// A prefix made from the printf format and the arguments, then the exception's message.
[[gnu::format(printf, 3, 4)]] void ShowErrorBoxFmt(const std::exception& e, int severity, const char* format, ...);
