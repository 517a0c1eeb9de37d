// The symbol operations: conventional signs placed at a point with a rotation and an alignment,
// created, read, changed, copied and deleted so that a row's window stays the bounding box of the
// symbol's drawn extent and no change leaves the redaction quad.
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TPrimitiveSB;

// An `info` argument positions the table on that record first; 0 works on the current row.
// Readers answer 0, or 1 for a missing record; changes answer 0, engine_error::kMissingRecord for a
// missing record, layer_error::kOutsideRedactionQuad when the new extent leaves the redaction quad,
// or the code of the failure (nothing changed).

// Inserts a symbol of the class; *newInfo gets its Info (0 on failure).
int SB_Generate(TPrimitiveSB* sb, int* newInfo, int userIndex, const TUPoint* position,
                double rotation, std::uint8_t alignment);
// Deletes the positioned symbol with its labels.
int SB_Delete(TPrimitiveSB* sb);
// Picks the symbol whose extent holds the point (nearest position first); 0 found, 1 not. Without a
// hit list the table is left on the answer; with one, every hit is appended nearest first.
int SB_Find(TPrimitiveSB* sb, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits);
int SB_GetPrms(TPrimitiveSB* sb, int info, TUPoint* position, double* rotation,
               std::uint8_t* alignment);
int SB_SetPrms(TPrimitiveSB* sb, int info, const TUPoint* position, double rotation,
               std::uint8_t alignment);
// The new class takes the low 16 bits of userIndex.
int SB_ChangeInd(TPrimitiveSB* sb, int info, int userIndex);
int SB_GetCoords(TPrimitiveSB* sb, int info, TUPoint* position);
int SB_SetCoords(TPrimitiveSB* sb, int info, const TUPoint* position);
int SB_GetRot(TPrimitiveSB* sb, int info, double* rotation);
int SB_SetRot(TPrimitiveSB* sb, int info, double rotation);
int SB_GetAlign(TPrimitiveSB* sb, int info, std::uint8_t* alignment);
int SB_SetAlign(TPrimitiveSB* sb, int info, std::uint8_t alignment);
// The row's extent at the scale of the current view.
int SB_GetExtent(TPrimitiveSB* sb, int info, TLocalArray<PlanePnt_st, 0>* outline);
// Sets the window of the row in edit or insert state to the outline's bounding box.
void SB_SetExtent(TPrimitiveSB* sb, const TLocalArray<PlanePnt_st, 0>* outline);
// Copies every symbol of the window into the target (with move, deletes it from the source).
int SB_CopyQuad(TPrimitiveSB* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveSB* target, bool move);
// Symbols are not transformed by quads: nothing happens.
void SB_TransformQuad(int, int, int, int, int, int);
int SB_IsHaveSameSubType();
