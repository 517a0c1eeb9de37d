// Images: pictures and embedded documents placed on a layer at a point with a display size, a
// rotation and an alignment. The data block is kept byte for byte; its type says how it is drawn
// (1 a bitmap, 3 an HPD picture, 5 an embedded document).
#pragma once

#include <cstdint>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

class TPrimitiveIX;
namespace tools {
class NxEmbeddedObj;
}

namespace image_type {
inline constexpr int kBitmap = 1, kHpd = 3, kEmbedded = 5;
}

// An `info` argument positions the table on that record first; 0 works on the current row.
// Changes answer 0, engine_error::kMissingRecord for a missing record,
// layer_error::kOutsideRedactionQuad when the new extent leaves the redaction quad, or the code of
// the failure (nothing changed).

// Inserts an image with a copy of the data block; *newInfo gets its Info (0 on failure).
int IX_Generate(TPrimitiveIX* ix, int* newInfo, int type, const TUPoint* position, int width,
                int height, double rotation, int alignment, int size, const void* data);
// Deletes the positioned image with its labels.
int IX_Delete(TPrimitiveIX* ix);
// The first image of the tolerance square whose extent holds the point, the table left on it;
// 0 found, 1 not.
int IX_Find(TPrimitiveIX* ix, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info);
int IX_FindWind(TPrimitiveIX* ix, const TUWindow* window, const TUPoint* point, const TBits* hidden,
                int* info);
// 0; engine_error::kFailed when the record is missing.
int IX_GetPrms(TPrimitiveIX* ix, int info, int* width, int* height, TUPoint* position,
               double* rotation, int* alignment);
int IX_SetPrms(TPrimitiveIX* ix, int info, int width, int height, const TUPoint* position,
               double rotation, int alignment);
// *canRotate: 1 for an HPD picture, 0 for a bitmap or an embedded document, unchanged for other
// types; engine_error::kFailed with 0 when the record is missing.
int IX_CanRotate(TPrimitiveIX* ix, int info, int* canRotate);
int IX_GetIXType(TPrimitiveIX* ix, int* type);
// Copies every image of the window into the target (with move, deletes it from the source).
int IX_CopyQuad(TPrimitiveIX* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveIX* target, bool move);
// Opens (action 0), closes (1) or shows again (2) the positioned row's embedded document; the
// caller keeps the object between the calls and gives it the questions to the user (Ask, Tell:
// the engine shows no window). An edit the user keeps on closing is stored into the row as a step
// of undo, or left on disk with the user told where; without Ask an edit stays on disk. 0;
// engine_error::kFailed when the row holds no embedded document or cannot be opened, or there is
// nothing to close or show.
int IX_EditOleObj(TPrimitiveIX* ix, int action, tools::NxEmbeddedObj** object);
