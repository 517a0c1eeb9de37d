// EMapDocument: the exception of the map document, its attribute file and the configuration,
// made from a ready text or from a printf format and its arguments.
#pragma once

#include <cstdio>
#include <exception>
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

// The document's text of a step that could not write, followed by the sentence of the system's
// reason `error` (an errno) for the file or folder (utils/write_failure.h): the user reads why.
EMapDocument WriteFailed(const std::string& text, int error, const std::string& where);

// The text of a failure that is not the document's own: the numbered error's text when it carries
// a code (with its own words when they say more), else `format` ("...: %s") around its message.
std::string MapFailureText(const std::exception& e, const char* format);

// Runs `step`; on any failure runs `undo`, then passes the document's own exception on and turns
// any other into an EMapDocument with MapFailureText.
template <class Step, class Undo>
void UndoingOnFailure(const char* format, Step&& step, Undo&& undo) {
  try {
    step();
  } catch (const EMapDocument&) {
    undo();
    throw;
  } catch (const std::exception& e) {
    undo();
    throw EMapDocument(MapFailureText(e, format));
  }
}
