// The help context (the numbered error code) of the exception a call raises; 0 when none.
#pragma once

#include <functional>

#include "utils/exception.h"

namespace viewkit_test {

inline int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.HelpContext();
  }
  return 0;
}

}  // namespace viewkit_test
