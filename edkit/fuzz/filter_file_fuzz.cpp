// libFuzzer target of the filter-file check: a filter file is picked by the user, so any bytes must
// end in a name or in the one refusal; a name taken is never given back, a name given is refused
// once it is taken, and the check keeps no state between files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "edkit/dialogs/filter_rules.h"
#include "utils/exception.h"

namespace {

const std::vector<std::string> kTaken = {"Зает", "test"};

// The name the file carries, or empty after the refusal; anything else stops the run.
std::string Check(const std::string& bytes, const std::vector<std::string>& taken) {
  try {
    std::string name = filter_rules::CheckedFilterFile(bytes, taken);
    if (name.empty()) __builtin_trap();
    return name;
  } catch (const Exception& e) {
    if (e.Message() != filter_rules::kLoadError) __builtin_trap();
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string free = Check(bytes, {});
  const std::string against = Check(bytes, kTaken);
  if (!against.empty() && against != free) __builtin_trap();
  for (const std::string& taken : kTaken)
    if (against == taken) __builtin_trap();
  if (!free.empty() && !Check(bytes, {free}).empty()) __builtin_trap();
  return 0;
}
