// libFuzzer target of the classifier correspondence files' reader: the files are the user's own
// text, so any bytes either parse or raise the reader's error naming the file and the line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/clf_correspondence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const clfconv::Correspondence map = clfconv::ParseCorrespondence(text, "fuzz.txt");
    // Every source the file converts is written as its target where the destination is empty.
    for (const auto& [source, target] : map) {
      const clfconv::CodePlan plan = clfconv::PlanCode(source, std::nullopt, map);
      if (plan.step != clfconv::CodeStep::kWrite || plan.mapped != target) __builtin_trap();
    }
  } catch (const ESemanticData& e) {
    if (e.Message().find("fuzz.txt") == std::string::npos) __builtin_trap();
  }
  return 0;
}
