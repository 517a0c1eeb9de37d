// One entry of the undo store: (0, 0, 0) a group mark, (k, i, 0) an insert, (k, i, i) a taken
// committed row, (k, i, m < 0) the undo image m of a working row.
#pragma once

#include <cstdint>

struct TUndoRecord {
  std::int32_t Kind;
  std::int32_t A;
  std::int32_t B;
};
static_assert(sizeof(TUndoRecord) == 12);
