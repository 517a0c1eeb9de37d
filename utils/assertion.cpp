// Failed preconditions of the base units: the message names the condition, the source file and
// the line, as the assertion failure of the class library does.
#include "utils/assertion.h"

#include <string>

#include "utils/error_codes.h"

namespace {

const char* BaseName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

}  // namespace

EAssertionFailed::EAssertionFailed(const char* condition, const char* file, int line)
    : Exception("Неизпълнено условие \"" + std::string(condition) + "\" (" + BaseName(file) + ", ред " +
                    std::to_string(line) + ")",
                Errors::kLibraryAssertCode) {}

EAssertionFailed::EAssertionFailed(const std::string& message) : Exception(message, Errors::kLibraryAssertCode) {}

void NxAssertFailed(const char* condition, const char* file, int line) {
  throw EAssertionFailed(condition, file, line);
}
