// The free-text operations: inscriptions placed at a point with a rotation and an alignment,
// sharing the text table with labels. They keep a row's window the bounding box of the text's
// drawn extent and refuse a change that would leave the redaction quad.
#pragma once

#include <cstdint>
#include <string>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"
#include "shapecore/prim_info.h"
#include "utils/local_array.h"

class TPrimitiveTX;

// An `info` argument positions the table on that record first; 0 works on the current row.
// Readers answer 0, or 1 for a missing record; changes answer 0, engine_error::kMissingRecord for a
// missing record, layer_error::kOutsideRedactionQuad when the new extent leaves the redaction quad,
// or the code of the failure (nothing changed). Texts are UTF-8.

// Inserts a free text of the class; *newInfo gets its Info (0 on failure).
int TX_Generate(TPrimitiveTX* tx, int* newInfo, int userIndex, const TUPoint* position,
                const char* text, double rotation, std::uint8_t alignment, std::uint8_t decoration);
// Writes the values into the row in insert or edit state with a window of the position alone; for
// generators, which set the window and post themselves.
void TX_SetPrms(TPrimitiveTX* tx, int userIndex, const TUPoint* position, double rotation,
                std::uint8_t alignment, const char* text);
int TX_SetPrmsInfo(TPrimitiveTX* tx, int info, const TUPoint* position, double rotation,
                   std::uint8_t alignment, const char* text);
// *text becomes a new block of NX_malloc, freed by the caller with NX_free.
int TX_GetPrms(TPrimitiveTX* tx, int info, TUPoint* position, double* rotation,
               std::uint8_t* alignment, char** text);
// Reads the positioned row; the text is copied into buffer only when it fits with its terminator
// (else buffer gets the empty text). 0, or the capacity the text needs.
int TX_GetPrms2(TPrimitiveTX* tx, int* info, int* userIndex, TUPoint* position, double* rotation,
                std::uint8_t* alignment, char* buffer, int capacity);
// The new class takes the low 16 bits of userIndex; the update group is closed on every way out.
int TX_ChangeInd(TPrimitiveTX* tx, int info, int userIndex);
int TX_GetCoords(TPrimitiveTX* tx, int info, TUPoint* position);
// 0; 1 for a missing record; 5 when the position is not strictly inside the redaction quad. A
// failure cancels the group and passes on.
int TX_SetCoords(TPrimitiveTX* tx, int info, const TUPoint* position);
int TX_GetRot(TPrimitiveTX* tx, int info, double* rotation);
int TX_SetRot(TPrimitiveTX* tx, int info, double rotation);
int TX_GetAlign(TPrimitiveTX* tx, int info, std::uint8_t* alignment);
int TX_SetAlign(TPrimitiveTX* tx, int info, std::uint8_t alignment);
int TX_GetText(TPrimitiveTX* tx, int info, std::string* text);
int TX_SetText(TPrimitiveTX* tx, int info, const char* text);
// The row's extent at the scale of the current view.
int TX_GetExtent(TPrimitiveTX* tx, int info, TLocalArray<PlanePnt_st, 0>* outline);
// The bounding box of the positioned row's extent; returns out.
TUWindow* TX_GetWindow(TUWindow* out, TPrimitiveTX* tx);
// *isText: true for a free text, false for a label.
int TX_IsText(TPrimitiveTX* tx, int info, std::uint8_t* isText);
// Deletes the positioned row: a label is taken out of its owner's list as well.
int TX_Delete(TPrimitiveTX* tx);
// Picks among the rows of the table's mode (labels in label mode, free texts otherwise) the one
// whose extent holds the point, nearest position first; 0 found, 1 not, as SB_Find.
int TX_Find(TPrimitiveTX* tx, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits);
// The first row of the table's mode whose extent holds the point, else the first of the other
// mode, in which the table then stays positioned; no hit restores the mode. 0 found, 1 not.
int TXLB_Find(TPrimitiveTX* tx, const TUPoint* point, double tolerance, const TBits* hiddenTexts,
              const TBits* hiddenLabels, int* info);
// Copies every text of the window into the target (with move, deletes it from the source).
int TX_CopyQuad(TPrimitiveTX* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveTX* target, bool move);
