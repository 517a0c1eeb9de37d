// Texts of failures reaching the map document.
#include "app/core/base/helpers/map_document_error.h"

#include "utils/nx_errors.h"
#include "utils/write_failure.h"

EMapDocument WriteFailed(const std::string& text, int error, const std::string& where) {
  return EMapDocument(text + " " + write_failure::TextOfErrno(error, where));
}

std::string MapFailureText(const std::exception& e, const char* format) {
  if (const auto* numbered = dynamic_cast<const Exception*>(&e); numbered && numbered->HelpContext() != 0) {
    const std::string text = Nxerrors::NxErrorMsg(numbered->HelpContext());
    return numbered->Message().empty() || numbered->Message() == text ? text : text + ": " + numbered->Message();
  }
  return EMapDocument::Format(format, e.what()).Message();
}
