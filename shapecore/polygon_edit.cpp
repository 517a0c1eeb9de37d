// Polygon marker operations, each one update group and one transaction.
#include "shapecore/polygon_edit.h"

#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "shapecore/operation_scope.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/polygon_queries.h"
#include "shapecore/pulse_scope.h"
#include "shapecore/row_edit.h"

namespace {

using engine_error::kFailed;
using engine_error::kSystem;

TUWindow PointWindow(const TUPoint& p) { return {p.x, p.y, p.x, p.y}; }

// Unforms the positioned polygon inside the caller's group; a refusal raises `refused`, or the
// refusal's own code when that is 0.
void Unform(TPrimitivePG& pg, int refused = kFailed) {
  const int info = pg.Get_Info();
  if (const int code = PG_Free(&pg, 0, 0)) engine_error::Throw(refused != 0 ? refused : code);
  if (!pg.FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
}

}  // namespace

int GenerateMarker(TPrimitivePG& pg, int userIndex, const TUPoint& marker, int polygonType) {
  pg.InsertRecord();
  try {
    pg.Set_UserIndex(userIndex);
    pg.Set_PGType(polygonType);
    pg.Set_Pos(marker);
    pg.Set_Window(PointWindow(marker));
    const int info = pg.Get_Info();
    if (const int mask = GetLBsMask(pg, userIndex)) GenerateMaskLBs(pg, marker, info, mask);
    pg.PostRecord(true, true);
    return info;
  } catch (...) {
    pg.PostRecord(false, true);
    throw;
  }
}

int PG_Generate(TPrimitivePG* pg, int* info, int userIndex, const TUPoint* marker,
                char polygonType) {
  return RunOperation(*pg->Layer, GroupRule::Always, kSystem, pg, [&] {
    *info = GenerateMarker(*pg, userIndex, *marker, polygonType);
    return 0;
  });
}

int PG_SetCoords(TPrimitivePG* pg, int info, const TUPoint* marker) {
  if (info != 0 && !pg->FindRecord(info)) return 1;
  return RunOperation(*pg->Layer, GroupRule::Own, 0, pg, [&] {
    if (pg->Get_IsFormed()) Unform(*pg, 0);
    // Raised, not returned: the unforming before it must not stay.
    if (!pg->InRedactionQuad(pg->Get_Window()))
      layer_error::Throw(layer_error::kOutsideRedactionQuad);
    EditRow(*pg, [&] {
      pg->Set_Pos(*marker);
      pg->Set_Window(PointWindow(*marker));
    });
    return 0;
  });
}

int PG_ChangeInd(TPrimitivePG* pg, int info, short userIndex, char polygonType) {
  if (info != 0 && !pg->FindRecord(info)) return 0;
  return RunOperation(*pg->Layer, GroupRule::Always, kSystem, pg, [&] {
    const bool retype = pg->Get_PGType() != polygonType;
    if (retype) Unform(*pg);
    EditRow(*pg, [&] {
      pg->Set_UserIndex(userIndex);
      pg->Set_PGType(polygonType);
    });
    // The change stays when the new type has no ring around the marker: it is reported, and the
    // polygon is left unformed for the user to mend its boundary.
    return retype && PG_Form(pg) != 0 ? kFailed : 0;
  });
}

int PG_Delete(TPrimitivePG* pg) {
  return RunOperation(*pg->Layer, GroupRule::Own, kSystem, pg, [&] {
    DeleteLBs(*pg, false);
    Unform(*pg);
    pg->DeleteRecord();
    return 0;
  });
}

int PG_CopyQuad(TPrimitivePG* source, const TUWindow* window, int mode, const TBits* filter,
                TPrimitivePG* target, bool move) {
  const std::vector<int> polygons = PolygonsOfWindow(source, *window, mode, filter);
  if (polygons.empty()) return 0;
  TLayer& layer = *source->Layer;
  TPulseScope pulses(layer, 3, *window);
  return RunOnTwoLayers(layer, *target->Layer, kSystem, [&] {
    for (int info : polygons) {
      if (!source->FindRecord(info)) continue;
      layer.PulseFunc(source->Get_Window());
      GenerateMarker(*target, source->Get_UserIndex(), source->Get_Pos(), source->Get_PGType());
      if (move && source->FindRecord(info)) {
        const int code = PG_Delete(source);
        if (code != 0) engine_error::Throw(code);
      }
    }
    layer.PulseFunc(100);
    return 0;
  });
}
