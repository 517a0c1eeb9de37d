// The polygons on the two sides of a chain, by polygon class: what polygon forming writes and
// chain deletion clears.
#pragma once

#include <cstdint>

class TPrimitiveCH;

// 0, or 1 when the chain is missing; other failures raise.
int CH_SetLeftPG(TPrimitiveCH* ch, int info, std::uint8_t polygonClass, std::int32_t polygon);
int CH_SetRightPG(TPrimitiveCH* ch, int info, std::uint8_t polygonClass, std::int32_t polygon);
// In the chain's pair of the class, the side that holds `oldPG` gets `newPG`; 1 when the chain is
// missing, else 0; raises 20685 when neither side holds it.
int ReplaceChainPG(TPrimitiveCH& ch, int chain, int polygonClass, int oldPG, int newPG);
