// Symbols: each change computes the new extent first, so a refused change writes nothing.
#include "shapecore/symbols.h"

#include "layerstore/primitive_sb.h"
#include "shapecore/extent_pick.h"
#include "shapecore/labels.h"
#include "shapecore/placed_object_edit.h"

namespace {

// The values of a row that a change carries from reading to writing; the symbol's extent is
// computed from these four.
struct TSymbolValues {
  int userIndex;
  TUPoint position;
  double rotation;
  std::uint8_t alignment;
};

TSymbolValues Read(TPrimitiveSB& sb) {
  return {sb.Get_UserIndex(), sb.Get_Pos(), sb.Get_Rot(),
          static_cast<std::uint8_t>(sb.Get_Align())};
}

// The change pattern with the row's values, `change` putting the new ones in.
template <class Change>
int ChangeSymbol(TPrimitiveSB* sb, int info, Change&& change) {
  // Shared by the two callbacks: the first fills it and the second writes it to the row, so the
  // second relies on the first having run.
  TSymbolValues v{};
  return ChangePlaced(
      sb, info, GroupRule::Own,
      [&](TExtent& extent) {
        // Read inside the callback and not before ChangePlaced, because info may name another
        // record than the one the cursor stands on at the call.
        v = Read(*sb);
        change(v);
        // The extent is computed from the changed values in v, as the row still holds the old ones
        // at this point.
        sb->GetExtent(static_cast<unsigned>(v.userIndex), v.position, v.rotation, v.alignment,
                      extent, true);
      },
      [&] {
        // All four fields are written back, whichever of them changed; the others get the value
        // just read from the same row.
        sb->Set_UserIndex(v.userIndex);
        sb->Set_Pos(v.position);
        sb->Set_Rot(v.rotation);
        sb->Set_Align(v.alignment);
      });
}

}  // namespace

int SB_Generate(TPrimitiveSB* sb, int* newInfo, int userIndex, const TUPoint* position,
                double rotation, std::uint8_t alignment) {
  *newInfo = 0;
  return RunOperation(*sb->Layer, GroupRule::Always, 0, sb, [&] {
    sb->InsertRecord();
    // The Info is held in a local until the record is posted, so a failure on the way leaves the 0
    // set above in *newInfo.
    const int info = sb->Get_Info();
    sb->Set_UserIndex(userIndex);
    sb->Set_Pos(*position);
    sb->Set_Rot(rotation);
    sb->Set_Align(alignment);
    TExtent extent;
    sb->GetExtent(static_cast<unsigned>(userIndex), *position, rotation, alignment, extent, false);
    // The window is derived from the extent and has to be set before posting, or the stored row
    // would lack the bounding box of its symbol.
    sb->Set_Window(ExtentWindow(extent));
    sb->PostRecord(true, true);
    *newInfo = info;
    return 0;
  });
}

int SB_Delete(TPrimitiveSB* sb) {
  return RunOperation(*sb->Layer, GroupRule::Own, 0, sb, [&] {
    // The labels go first, while the cursor still stands on the symbol they belong to. Both
    // deletions run inside one operation.
    DeleteLBs(*sb, false);
    sb->DeleteRecord();
    return 0;
  });
}

int SB_Find(TPrimitiveSB* sb, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits) {
  return PickByExtent(sb, point, tolerance, hidden, info, hits);
}

int SB_GetPrms(TPrimitiveSB* sb, int info, TUPoint* position, double* rotation,
               std::uint8_t* alignment) {
  // A missing record returns before any output is written, so the caller's variables keep their
  // old values.
  if (!Position(sb, info)) return 1;
  const TSymbolValues v = Read(*sb);
  *position = v.position;
  *rotation = v.rotation;
  *alignment = v.alignment;
  return 0;
}

int SB_SetPrms(TPrimitiveSB* sb, int info, const TUPoint* position, double rotation,
               std::uint8_t alignment) {
  // The class is left alone here, and the lambda replaces the other three values together, so the
  // extent is computed once for the final combination.
  return ChangeSymbol(sb, info, [&](TSymbolValues& v) {
    v.position = *position;
    v.rotation = rotation;
    v.alignment = alignment;
  });
}

int SB_ChangeInd(TPrimitiveSB* sb, int info, int userIndex) {
  // The mask drops the higher bits: 0x12345 becomes class 0x2345, and -1 becomes 65535.
  return ChangeSymbol(sb, info, [&](TSymbolValues& v) { v.userIndex = userIndex & 0xFFFF; });
}

int SB_GetCoords(TPrimitiveSB* sb, int info, TUPoint* position) {
  if (!Position(sb, info)) return 1;
  *position = sb->Get_Pos();
  return 0;
}

int SB_SetCoords(TPrimitiveSB* sb, int info, const TUPoint* position) {
  // Rotation, alignment and class stay as read, but the extent is computed anew because it moves
  // with the position.
  return ChangeSymbol(sb, info, [&](TSymbolValues& v) { v.position = *position; });
}

int SB_GetRot(TPrimitiveSB* sb, int info, double* rotation) {
  if (!Position(sb, info)) return 1;
  *rotation = sb->Get_Rot();
  return 0;
}

int SB_SetRot(TPrimitiveSB* sb, int info, double rotation) {
  return ChangeSymbol(sb, info, [&](TSymbolValues& v) { v.rotation = rotation; });
}

int SB_GetAlign(TPrimitiveSB* sb, int info, std::uint8_t* alignment) {
  if (!Position(sb, info)) return 1;
  *alignment = static_cast<std::uint8_t>(sb->Get_Align());
  return 0;
}

int SB_SetAlign(TPrimitiveSB* sb, int info, std::uint8_t alignment) {
  return ChangeSymbol(sb, info, [&](TSymbolValues& v) { v.alignment = alignment; });
}

int SB_GetExtent(TPrimitiveSB* sb, int info, TLocalArray<PlanePnt_st, 0>* outline) {
  if (!Position(sb, info)) return 1;
  sb->GetExtent(*outline);
  return 0;
}

void SB_SetExtent(TPrimitiveSB* sb, const TLocalArray<PlanePnt_st, 0>* outline) {
  // Only the window field is set; posting the row stays with the caller.
  sb->Set_Window(ExtentWindow(*outline));
}

int SB_CopyQuad(TPrimitiveSB* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveSB* target, bool move) {
  return CopyPlacedQuad(
      source, *window, flags, flags, hidden, prim_kind::Symbol, move,
      [&](TPrimitiveSB& sb) {
        // The values are copied out of the source row before the target is touched, and the target
        // row is built from them alone. Its window is computed afresh by SB_Generate, not taken
        // over from the source.
        const TSymbolValues v = Read(sb);
        int made = 0;
        const int code =
            SB_Generate(target, &made, v.userIndex, &v.position, v.rotation, v.alignment);
        // SB_Generate reports failure as a code, while this callback returns nothing, so the code
        // is thrown to keep a failed copy from passing as done.
        if (code != 0) engine_error::Throw(code);
      },
      [](TPrimitiveSB& sb) { return SB_Delete(&sb); });
}

void SB_TransformQuad(int, int, int, int, int, int) {}

int SB_IsHaveSameSubType() { return 1; }
