// Formatting and wrapping of semantic-data failures.
#include "app/core/semantic/common/semantic_error.h"

#include <cstdarg>
#include <cstdio>

#include "platform/db/db_error.h"

namespace {

// Turns printf-style arguments into strings for Fmt and format, and adds context to exceptions on
// their way out. The text is measured first on a copy, because one pass uses up a va_list, then
// printed with a spare byte for the terminator: "ID %d" with 12 measures 5, takes a buffer of 6
// and is cut back to 5.
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

}  // namespace

ESemanticData ESemanticData::Fmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return ESemanticData(std::move(text));
}

namespace semantic {

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

bool isKeyViolation(const std::exception& error) {
  const auto* engine = dynamic_cast<const db::DbEngineError*>(&error);
  return engine != nullptr && engine->firstCode() == db::engine_code::kKeyViolation;
}

void rethrowWrapped(const std::string& prefix, SemanticFailure semantic) {
  try {
    throw;
  } catch (const ESemanticData& error) {
    // The bare throw keeps the original object with its derived type; wrapping keeps only its
    // message.
    if (semantic == SemanticFailure::Passes) throw;
    throw ESemanticData(prefix + error.what());
  } catch (const std::exception& error) {
    throw ESemanticData(prefix + error.what());
  }
}

}  // namespace semantic
