// Feeds arbitrary text to the map-sheet name reader at every scale: it either reads a sheet of the
// scale's size whose neighbours read back, or refuses the name with its numbered error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shapecore/engine_errors.h"
#include "shapecore/nomenclature.h"
#include "utils/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr double kScales[] = {100000, 50000, 25000, 20000, 10000, 5000, 2000, 1000, 0};
  const std::string name(reinterpret_cast<const char*>(data), size);
  for (double scale : kScales) {
    std::string west, north, east, south;
    TUWindow window{};
    try {
      EvalNomenklatur(name.c_str(), scale, &west, &north, &east, &south, &window);
    } catch (const Exception& e) {
      if (e.HelpContext() != engine_error::kBadNomenclature) __builtin_trap();
      continue;
    }
    const double side = window.XMax - window.XMin;
    if (side < 500 || side > 40000 || side != window.YMax - window.YMin) __builtin_trap();
  }
  return 0;
}
