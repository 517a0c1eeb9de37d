// The exception of every semantic-data operation, and the one way by which the register tables
// turn a failure of the table layer into it: a key violation of the engine becomes the table's own
// exception, an ESemanticData passes unchanged (or takes the context too, where the operation's
// message says what the inner one does not), anything else becomes "Грешка при ...: <inner>".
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

// What rethrowWrapped does with a failure that is an ESemanticData already.
enum class SemanticFailure { Passes, Wrapped };

// Inside a catch block: throws ESemanticData with `prefix` (which ends in ": ") followed by the inner
// message; an ESemanticData passes unchanged unless `semantic` is Wrapped.
[[noreturn]] void rethrowWrapped(const std::string& prefix, SemanticFailure semantic = SemanticFailure::Passes);

}  // namespace semantic
