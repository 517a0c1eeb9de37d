// Feeds arbitrary bytes to the structured-text reader: it must end without a crash or a leak, and
// whatever tree it reads must be written so that reading the output again gives the same text. The
// map attribute reader then takes the tree and every section in it, refusing with its messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/core/base/config/base_map_attr.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = cp1251::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  CSITextParser parser;
  CSISection root;
  if (!parser.Parse(text, root) && (parser.Error().code != TSIError::kCutOff || parser.Error().line < 1))
    __builtin_trap();
  const std::string written = parser.Write(root);
  CSISection again;
  if (!parser.Parse(written, again) || parser.Write(again) != written) __builtin_trap();
  const auto readAttributes = [](const CSISection& section) {
    try {
      CBaseMapAttr attr;
      attr.Read(section, true, "/maps/");
    } catch (const Exception&) {
      // Refused with a message: what a damaged file must give.
    }
  };
  readAttributes(root);
  for (const auto& child : root.Children())
    if (!child->IsRecord()) readAttributes(static_cast<const CSISection&>(*child));
  return 0;
}
