// EMapDocument: the exception of the map document, its attribute file and the configuration,
// made from a ready text or from a printf format and its arguments.
#pragma once

#include <cstdio>
#include <string>

#include "utils/exception.h"

class EMapDocument : public Exception {
public:
  explicit EMapDocument(std::string message) : Exception(std::move(message)) {}

  template <typename... Args>
  static EMapDocument Format(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return EMapDocument(std::move(text));
  }
};
