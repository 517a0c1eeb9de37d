// Images: every change computes the new extent first, so that a refused change writes nothing; the
// data block is copied as it is stored.
#include "shapecore/images.h"

#include <memory>

#include "layerstore/primitive_ix.h"
#include "shapecore/extent_pick.h"
#include "shapecore/labels.h"
#include "shapecore/placed_object_edit.h"
#include "tools/nx_embedded_obj.h"

namespace {

// The values a copy or a change passes around together. IX_SetPrms puts 0 in type, which is
// harmless because WritePlacement does not write that member.
struct TImageValues {
  int type, width, height, alignment;
  TUPoint position;
  double rotation;
};

TImageValues Read(TPrimitiveIX& ix) {
  return {ix.Get_IXtype(), ix.Get_Width(), ix.Get_Height(),
          ix.Get_Align(),  ix.Get_Pos(),   ix.Get_Rot()};
}

// Needs the row in insert or edit state. The type, the window and the data block are left to the
// caller.
void WritePlacement(TPrimitiveIX& ix, const TImageValues& v) {
  ix.Set_Pos(v.position);
  ix.Set_Width(v.width);
  ix.Set_Height(v.height);
  ix.Set_Rot(v.rotation);
  ix.Set_Align(v.alignment);
}

// Works from the values given, not from those stored, so IX_SetPrms can have the extent of a
// placement that is not in the row yet.
void ExtentOf(TPrimitiveIX& ix, const TImageValues& v, TExtent& extent) {
  ix.GetExtent(v.width, v.height, v.position, v.rotation, v.alignment, extent);
}

}  // namespace

int IX_Generate(TPrimitiveIX* ix, int* newInfo, int type, const TUPoint* position, int width,
                int height, double rotation, int alignment, int size, const void* data) {
  *newInfo = 0;
  const TImageValues v{type, width, height, alignment, *position, rotation};
  return RunOperation(*ix->Layer, GroupRule::Always, 0, ix, [&] {
    ix->InsertRecord();
    const int info = ix->Get_Info();
    ix->Set_IXtype(type);
    WritePlacement(*ix, v);
    TExtent extent;
    ExtentOf(*ix, v, extent);
    // The window comes from the extent of the same values. IX_FindWind searches by window before
    // it tests the outline, so a window that did not match would hide the image from picking.
    ix->Set_Window(ExtentWindow(extent));
    ix->Set_IXdata(data, size);
    // *newInfo is set only after this post; a failure up to here leaves the 0 stored at the start.
    ix->PostRecord(true, true);
    *newInfo = info;
    return 0;
  });
}

int IX_Delete(TPrimitiveIX* ix) {
  return RunOperation(*ix->Layer, GroupRule::Own, 0, ix, [&] {
    // Labels go first, since their Infos are read from the owner's row. With false the row's label
    // words are not cleared, as the row itself goes next.
    DeleteLBs(*ix, false);
    ix->DeleteRecord();
    return 0;
  });
}

int IX_Find(TPrimitiveIX* ix, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info) {
  // The tolerance only widens the search for candidate rows; the outline test gets the bare point.
  const TUWindow window = PickWindow(*point, tolerance);
  return IX_FindWind(ix, &window, point, hidden, info);
}

int IX_FindWind(TPrimitiveIX* ix, const TUWindow* window, const TUPoint* point, const TBits* hidden,
                int* info) {
  *info = 0;
  TExtent outline;
  // The first hit in search order wins, not the nearest, and returning at once leaves the cursor
  // on it.
  for (bool hit = ix->FindFirst(*window, 0, hidden); hit; hit = ix->FindNext()) {
    outline.SetCount(0);
    ix->GetExtent(outline);
    if (OutlineHolds(outline, *point)) {
      *info = ix->Get_Info();
      return 0;
    }
  }
  return 1;
}

int IX_GetPrms(TPrimitiveIX* ix, int info, int* width, int* height, TUPoint* position,
               double* rotation, int* alignment) {
  // When the record is missing, the outputs keep what the caller had in them.
  if (!Position(ix, info)) return engine_error::kFailed;
  const TImageValues v = Read(*ix);
  *width = v.width;
  *height = v.height;
  *position = v.position;
  *rotation = v.rotation;
  *alignment = v.alignment;
  return 0;
}

int IX_SetPrms(TPrimitiveIX* ix, int info, int width, int height, const TUPoint* position,
               double rotation, int alignment) {
  const TImageValues v{0, width, height, alignment, *position, rotation};
  return ChangePlaced(
      ix, info, GroupRule::Own, [&](TExtent& extent) { ExtentOf(*ix, v, extent); },
      [&] { WritePlacement(*ix, v); });
}

int IX_CanRotate(TPrimitiveIX* ix, int info, int* canRotate) {
  if (!Position(ix, info)) {
    *canRotate = 0;
    return engine_error::kFailed;
  }
  switch (ix->Get_IXtype()) {
    case image_type::kHpd: *canRotate = 1; break;
    case image_type::kBitmap:
    case image_type::kEmbedded: *canRotate = 0; break;
    default: break;
  }
  return 0;
}

// Takes no Info and checks nothing: the caller must have positioned the table.
int IX_GetIXType(TPrimitiveIX* ix, int* type) {
  *type = ix->Get_IXtype();
  return 0;
}

int IX_CopyQuad(TPrimitiveIX* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveIX* target, bool move) {
  return CopyPlacedQuad(
      source, *window, flags, flags, hidden, prim_kind::Image, move,
      [&](TPrimitiveIX& ix) {
        const TImageValues v = Read(ix);
        int made = 0;
        const int code = IX_Generate(target, &made, v.type, &v.position, v.width, v.height,
                                     v.rotation, v.alignment, ix.Get_IXsize(), ix.Get_IXdata());
        // The callback returns nothing, so a refused copy is reported by throwing its code.
        if (code != 0) engine_error::Throw(code);
      },
      [](TPrimitiveIX& ix) { return IX_Delete(&ix); });
}

namespace {

// Stores an edited document's blob into the image row it came from, as one step of undo; false
// when it cannot be stored (the row is gone, the redaction is closed or refuses it).
bool StoreEditedData(TLayer& layer, int info, const void* blob, int size) {
  auto* ix = static_cast<TPrimitiveIX*>(layer.Get_Kind(prim_kind::Image));
  return RunOperation(layer, GroupRule::Own, 0, ix, [&] {
           // The row is looked up again by Info, because the cursor may have moved while the
           // document was open. The throw ends as a code other than 0, which the caller sees as
           // false.
           if (!ix->FindRecord(info)) engine_error::Throw(engine_error::kMissingRecord);
           EditRow(*ix, [&] { ix->Set_IXdata(blob, size); });
           return 0;
         }) == 0;
}

}  // namespace

int IX_EditOleObj(TPrimitiveIX* ix, int action, tools::NxEmbeddedObj** object) {
  switch (action) {
    case 0: {
      // Held by the unique_ptr until release, so each failed return destroys the object and hands
      // out null.
      auto opened = std::make_unique<tools::NxEmbeddedObj>();
      if (!opened->CreateFromData(ix->Get_IXsize(), ix->Get_IXdata())) {
        *object = nullptr;
        return engine_error::kFailed;
      }
      TLayer* layer = ix->Layer;
      opened->Owner = ix->Get_Info();
      // Set before the verb runs. It captures the layer and not the table, so the layer must
      // outlive the object; the Info in Owner names the row to store into.
      opened->OnSaveData = [layer](std::int32_t owner, const void* blob, int size) {
        return StoreEditedData(*layer, owner, blob, size);
      };
      if (opened->DoVerb(tools::NxEmbeddedObj::kOpenVerb) != 0) {
        *object = nullptr;
        return engine_error::kFailed;
      }
      *object = opened.release();
      return 0;
    }
    case 1:
      if (!*object) return engine_error::kFailed;
      (*object)->Close();
      // Deleted only after Close, which may still call OnSaveData to store a kept edit.
      delete *object;
      *object = nullptr;
      return 0;
    case 2:
      if (!*object) return engine_error::kFailed;
      return (*object)->DoVerb(tools::NxEmbeddedObj::kOpenVerb) == 0 ? 0 : engine_error::kFailed;
    // An unknown action answers 0 and leaves *object alone.
    default: return 0;
  }
}
