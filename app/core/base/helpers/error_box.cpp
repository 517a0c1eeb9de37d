// The message box of exceptions.
#include "app/core/base/helpers/error_box.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "utils/exception.h"
#include "utils/message_box.h"

void ShowErrorBox(const std::exception& e, int severity) {
  using namespace MessageBoxes;
  struct Look {
    const char* caption;
    int icon;
  };
  static constexpr Look kLooks[] = {
      {"Внимание", MB_ICONWARNING}, {"Грешка", MB_ICONWARNING}, {"Фатална грешка", MB_ICONERROR}};
  const Look look = severity >= 0 && severity <= kSeverityFatal ? kLooks[severity] : Look{"", 0};
  Show(e.what(), look.caption, MB_OK | look.icon);
}

void ShowErrorText(const std::string& message) {
  MessageBoxes::Show(message, "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
}

void ShowErrorBoxFmt(const std::exception& e, int severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> prefix(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
  std::vsnprintf(prefix.data(), prefix.size(), format, again);
  va_end(again);
  ShowErrorBox(Exception(std::string(prefix.data()) + e.what()), severity);
}
