// Feeds arbitrary bytes to the structured-text reader: it must end without a crash or a leak, and
// whatever tree it reads must be written so that reading the output again gives the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/shell/structured_text/si_text_parser.h"
#include "utils/cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = cp1251::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  CSITextParser parser;
  CSISection root;
  if (!parser.Parse(text, root) && (parser.Error().code != TSIError::kCutOff || parser.Error().line < 1))
    __builtin_trap();
  const std::string written = parser.Write(root);
  CSISection again;
  if (!parser.Parse(written, again) || parser.Write(again) != written) __builtin_trap();
  return 0;
}
