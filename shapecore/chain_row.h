// TChainRow: a value copy of one chain row, taken before the row is deleted or rewritten, and the
// small point helpers the chain operations share.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/transform_helpers.h"

class TPrimitiveCH;

struct TChainRow {
  int Info = 0;
  int UserIndex = 0;
  int Type = 0;
  int First = 0;
  int Last = 0;
  std::vector<TUPoint> Points;
  std::vector<std::int32_t> Infos;  // empty when the chain stores none
};

// The current row of the chain table.
TChainRow ReadChainRow(TPrimitiveCH& ch);
// Positions the table on the chain; raises `code` when it is missing.
void FindChainOrThrow(TPrimitiveCH& ch, int info, int code);
// True when the chain type has nodes at its ends (every type but the free line 255).
inline bool HasNodes(int type) { return type != 255; }
// True when the chain type carries polygon references and is cut by new lines.
inline bool IsTopological(int type) { return type != 254 && type != 255; }

// Direction of the segment from `from` to `to`, radians in [0, 2 pi).
double LeavingAngle(const TUPoint& from, const TUPoint& to);
bool SamePoint(const TUPoint& a, const TUPoint& b, double tolerance);
