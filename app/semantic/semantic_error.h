// The exception of every semantic-data operation, and the one rule by which the register tables
// turn a failure of the table layer into it: a key violation of the engine becomes the table's own
// exception, an ESemanticData passes unchanged, anything else becomes "Грешка при ...: <inner>".
#pragma once

#include <exception>
#include <string>

#include "utils/exception.h"

class ESemanticData : public Exception {
public:
  explicit ESemanticData(std::string message) : Exception(std::move(message)) {}
  // The message formatted like the C library's vsnprintf.
  static ESemanticData Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

namespace semantic {

// printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the failure is the engine's key violation (first engine code 9729).
bool isKeyViolation(const std::exception& error);

// Inside a catch block: rethrows an ESemanticData unchanged; otherwise throws ESemanticData with
// `prefix` (which ends in ": ") followed by the inner message.
[[noreturn]] void rethrowWrapped(const std::string& prefix);

}  // namespace semantic
