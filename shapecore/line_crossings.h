// Where lines meet, by the rule of chain generation: the crossing of two segments within the
// layer's tolerances, the ordered crossings of a line, the line cut at them. Chain generation cuts
// the chains of a layer with them; the DXF import nodes a drawing in memory with them.
#pragma once

#include <cstdint>
#include <vector>

#include "shapecore/chain_insert.h"

// One crossing on a line: segment k (points k to k+1), parameter along it, the crossing point.
struct TLineCrossing {
  std::uint32_t Segment;
  double T;
  TUPoint At;
};

// The crossing rule of segment s-e (an existing chain) and a-b (the new line), de the layer's
// distance tolerance: x the meeting point, t1 and t2 its parameters along each.
bool SegmentCrossing(const TUPoint& s, const TUPoint& e, const TUPoint& a, const TUPoint& b,
                     double de, double eps, TUPoint& x, double& t1, double& t2);
// Keeps the crossings ordered by segment and parameter; with `dropNear`, one within eps along
// the segment of one listed is dropped.
void AddCrossing(std::vector<TLineCrossing>& list, const TLineCrossing& c, double segmentLength,
                 double eps, bool dropNear);
// The pieces of a line cut at its ordered crossings.
std::vector<TPointList> CutAt(const TPointList& line, const std::vector<TLineCrossing>& cuts);
// Where an existing chain (its m points q) and the new line p (segBox the boxes of its segments)
// meet: the crossings inside the chain into `cuts`, true when there are any, those inside the
// line into `own`.
bool ChainCrossings(const TUPoint* q, int m, const std::vector<TUPoint>& p,
                    const std::vector<TUWindow>& segBox, double de, double eps,
                    std::vector<TLineCrossing>& cuts, std::vector<TLineCrossing>& own);
// Where a line crosses itself: each crossing of two of its segments at least two apart, on both of
// them, ordered; the pairs tried in the order of the plain double loop.
std::vector<TLineCrossing> SelfCrossings(const std::vector<TUPoint>& p, double de, double eps);
