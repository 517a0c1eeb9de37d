// Chain generation: every new line enters a layer here. It is cut wherever it crosses or touches an
// existing chain, the chains it crosses are cut there too, and every piece gets nodes at its ends,
// so that the line network stays planar.
#pragma once

#include <cstdint>
#include <vector>

#include "planemath/plane_types.h"
#include "shapecore/chain_insert.h"
#include "utils/local_array.h"

class TPrimitiveCH;
class PlaneSgm_cl;

// Always opens its own update group. On success *newInfos (when given) receives an array (new[])
// of the Infos of the chains made from the new line, *newCount their count. Cut at crossings, a
// piece of the new line or of a chain it cuts that lies on a chain already, within the layer's
// tolerance, is that chain: the stretch two lines share is one chain, the rest of both is kept. A
// line every piece of which is a chain already is the duplicate line error.
int CH_Generate(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                const PlanePnt_st* points, const std::int32_t* infos, int count, bool cross,
                bool splitSelf, double eps, std::uint32_t** newInfos, std::int32_t* newCount);
// Joins a group the caller opened; the list receives the Infos of the chains of the new line.
// `sharing` keeps a piece that is an existing chain once, as CH_GenerateSharing does.
int CH_Generate2(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                 const PlanePnt_st* points, const std::int32_t* infos, int count, bool cross,
                 bool splitSelf, double eps, TLocalArray<unsigned int, 0>* list,
                 bool sharing = false);
// 1 when the segments meet (x the crossing, t1 and t2 its parameters along each), else 0.
int CH_Intersection(TPrimitiveCH* ch, const PlaneSgm_cl& first, const PlanePnt_st& a,
                    const PlanePnt_st& b, double eps, PlanePnt_st& x, double& t1, double& t2);

// The points (and their infos, when given) as the point list of an insertion.
TPointList PointListOf(const PlanePnt_st* points, const std::int32_t* infos, int count);
// As CH_Generate, but a line every piece of which is a chain already (the common edge of two
// areas side by side drawn again) is those chains, not a duplicate. Nothing of the line is stored
// when it fails.
int CH_GenerateSharing(TPrimitiveCH* ch, std::int16_t userIndex, std::uint8_t type,
                       const PlanePnt_st* points, int count, bool cross, bool splitSelf,
                       double eps);
// Whether a chain of the layer runs through the same points, either way, within the layer's
// tolerance once the points are cleaned as a stored chain is: the line a second delivery of a
// file brings again, which is that chain.
bool CH_RepeatsChain(TPrimitiveCH* ch, const PlanePnt_st* points, int count, double eps);
// The body of them all, inside the caller's group; `out` receives the new line's chains. With
// shareEdges, as CH_GenerateSharing.
void GenerateChain(TPrimitiveCH& ch, int userIndex, int type, TPointList line, bool cross,
                   bool splitSelf, double eps, std::vector<std::uint32_t>& out,
                   bool shareEdges = false);
