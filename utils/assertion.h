// Precondition checks of the base units. A failed check is a programming error of the caller; it
// is raised as an exception that names the source file and line, and carries the library-assertion
// code 0xA004 as help context so that a boundary that turns exceptions into codes never reads 0.
#pragma once

#include <string>

#include "utils/exception.h"

class EAssertionFailed : public Exception {
public:
  EAssertionFailed(const char* condition, const char* file, int line);
  // A failure reported by another library, which names no condition of ours.
  explicit EAssertionFailed(const std::string& message);
};

[[noreturn]] void NxAssertFailed(const char* condition, const char* file, int line);

#define NX_ASSERT(condition) ((condition) ? static_cast<void>(0) : NxAssertFailed(#condition, __FILE__, __LINE__))
