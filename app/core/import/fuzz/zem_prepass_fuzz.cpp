// Feeds arbitrary bytes to the history and project pre-pass: whatever the file holds, the pass
// must end without a crash, a leak or undefined arithmetic on its numbers, and leave only the
// three kinds (or their union, for a line) in its maps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/import/zem_hist_parser.h"
#include "formatbank/error_mngr_base.h"
#include "formatbank/fuzz/fuzz_input_file.h"

namespace {

class Errors : public formatbank::TErrorMngrBase {
public:
  void AddSynError(int, int, int, int) override {}
  void AddFileError(const std::string&) override {}
};

class Pass : public CZEMHistParser {
public:
  using CZEMHistParser::CZEMHistParser;
  // Every contour's kind is one of the three; every line's a union of them.
  void Check() {
    for (const auto& [line, contour] : Lines()) {
      const std::uint16_t* kind = ContourKinds.Find(contour);
      if (kind == KindMap::EmptyItem()) continue;
      if (*kind != zem_prepass::kActual && *kind != zem_prepass::kHistory && *kind != zem_prepass::kProject)
        __builtin_trap();
      const std::uint16_t* flags = LineKinds.Find(line);
      if (flags == KindMap::EmptyItem() || (*flags & *kind) == 0 || *flags > 7) __builtin_trap();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_input::Write("import_prepass_fuzz", data, size);
  Errors errors;
  Pass pass(path, nullptr, &errors);
  pass.Execute();
  if (!pass.Finished()) __builtin_trap();
  pass.Check();
  return 0;
}
