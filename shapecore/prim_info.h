// TPrimInfo: the selection record that picking fills and copying, transformation and the map views
// consume; lists of it are TLocalArray<TPrimInfo, 0>.
#pragma once

#include <cstdint>

struct TPrimInfo {
  std::int32_t LayerId;  // LID of the layer in its map
  std::int32_t
      Kind;  // 0 label, 1 chain, 2 node, 3 polygon, 4 symbol, 5 text, 6 point, 7 raster, 8 image
  std::int32_t Info;
};
static_assert(sizeof(TPrimInfo) == 12);
