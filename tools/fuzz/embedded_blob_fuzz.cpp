// Feeds arbitrary bytes to the embedded-document blob reader: it either refuses them or gives a
// document that is written back to exactly the bytes it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/embedded_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = tools::DecodeEmbeddedDocument(data, size);
  if (!document) return 0;
  const std::vector<std::uint8_t> again = tools::EncodeEmbeddedDocument(*document);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  return 0;
}
