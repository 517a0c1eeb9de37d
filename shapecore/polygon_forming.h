// Polygon forming: a polygon marker becomes an area bounded by the ring of chains around it, the
// ring's chains learn the polygon on their facing side; freeing reverses it. The walk keeps the
// polygon on its right, so a ring runs clockwise around its polygon.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "layerstore/primitive.h"
#include "utils/local_array.h"

class TPrimitivePG;

// 0 when formed now or already formed; engine_error::kFailed when no ring surrounds the marker;
// else a code.
int PG_Form(TPrimitivePG* pg);
// 1 when the Info (0: the current row) is not found; otherwise the result of PG_Form.
int PG_Forming(TPrimitivePG* pg, int info);
// Forms every polygon inside the window whose user index the filter admits (null: all). 0; 20521
// when some failed; the code of an exception that aborted the run.
int PG_QuadForming(TPrimitivePG* pg, const TUWindow& window, const TBits* filter,
                   const std::function<void(TPrimitivePG*)>& notify);
// Unforms the polygon (0: the current row), leaving the chain `keep` (0: none) to the caller.
int PG_Free(TPrimitivePG* pg, int info, int keep);
int PG_QuadFree(TPrimitivePG* pg, const TUWindow& window, int mode, const TBits* filter);
// Stores a traced ring on the positioned polygon; raises on failure after dropping the edit.
void PG_SetCHs(TPrimitivePG* pg, const TLocalArray<unsigned int, 0>* chains, double area,
               const TUWindow& window);
void PG_SetCHs(TPrimitivePG* pg, std::span<const std::int32_t> chains, double area,
               const TUWindow& window);
// Moves polygon `nested` from surrounding polygon `oldSurr` to `newSurr` (0: none) and adjusts the
// net areas of both.
void PG_SetSurrPG(TPrimitivePG* pg, int nested, double fullArea, int oldSurr, int newSurr);
