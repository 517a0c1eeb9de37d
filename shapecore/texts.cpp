// Free texts: each change computes the new extent first, so a refused change writes nothing.
#include "shapecore/texts.h"

#include <cstring>

#include "layerstore/primitive_tx.h"
#include "shapecore/extent_pick.h"
#include "shapecore/labels.h"
#include "shapecore/layer_queries.h"
#include "shapecore/placed_object_edit.h"

namespace {

// The pre-generation status of the text-position check: outside the quad.
constexpr int kPositionOutsideQuad = 5;

// The values a text's extent is computed from. Held apart from the row, they can be altered and
// measured before the row itself is touched.
struct TTextValues {
  int userIndex;
  TUPoint position;
  double rotation;
  std::uint8_t alignment;
  std::string text;
};

TTextValues Read(TPrimitiveTX& tx) {
  return {tx.Get_UserIndex(), tx.Get_Pos(), tx.Get_Rot(), static_cast<std::uint8_t>(tx.Get_Align()),
          tx.Get_Text()};
}

// Leaves the row's window alone, though it depends on these values, so whoever calls this has to
// see that the window is set to match.
void Write(TPrimitiveTX& tx, const TTextValues& v) {
  tx.Set_UserIndex(v.userIndex);
  tx.Set_Pos(v.position);
  tx.Set_Rot(v.rotation);
  tx.Set_Align(v.alignment);
  tx.Set_Text(v.text);
}

// Measures the text from v rather than from what the row stores, which lets a caller learn the
// extent of values not yet written.
void ExtentOf(TPrimitiveTX& tx, const TTextValues& v, TExtent& extent, bool scaled) {
  tx.GetExtent(v.userIndex, v.position, v.rotation, v.alignment, v.text, extent, scaled);
}

// The change pattern with the row's values, `change` putting the new ones in.
template <class Change>
int ChangeText(TPrimitiveTX* tx, int info, GroupRule rule, Change&& change) {
  // Declared outside both callbacks because they share it: the first fills and measures it, the
  // second writes those same values into the row.
  TTextValues v{};
  return ChangePlaced(
      tx, info, rule,
      [&](TExtent& extent) {
        // Read inside the callback, not before ChangePlaced, because info may first move the table
        // to another row.
        v = Read(*tx);
        change(v);
        ExtentOf(*tx, v, extent, true);
      },
      [&] { Write(*tx, v); });
}

// Building a std::string from a null pointer is undefined, so null is turned into the empty text
// here.
std::string TextOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

int TX_Generate(TPrimitiveTX* tx, int* newInfo, int userIndex, const TUPoint* position,
                const char* text, double rotation, std::uint8_t alignment,
                std::uint8_t decoration) {
  *newInfo = 0;
  return RunOperation(*tx->Layer, GroupRule::Always, 0, tx, [&] {
    tx->InsertRecord();
    TX_SetPrms(tx, userIndex, position, rotation, alignment, text);
    TExtent extent;
    // TX_SetPrms has just filled the new row, so reading it back measures the values the row
    // really holds.
    ExtentOf(*tx, Read(*tx), extent, false);
    // Replaces the point-sized window left by TX_SetPrms, and has to happen before the row is
    // posted.
    tx->Set_Window(ExtentWindow(extent));
    // Kept in a local until PostRecord has returned; if posting throws, *newInfo still holds the 0
    // set at the start.
    const int info = tx->Get_Info();
    tx->Set_TextDecoration(decoration);
    tx->PostRecord(true, true);
    *newInfo = info;
    return 0;
  });
}

void TX_SetPrms(TPrimitiveTX* tx, int userIndex, const TUPoint* position, double rotation,
                std::uint8_t alignment, const char* text) {
  Write(*tx, {userIndex, *position, rotation, alignment, TextOf(text)});
  // A window without area: position (100, 200) gives 100, 200, 100, 200.
  tx->Set_Window({position->x, position->y, position->x, position->y});
}

// Replaces everything but the class: v.userIndex keeps the value read from the row and still takes
// part in the new extent.
int TX_SetPrmsInfo(TPrimitiveTX* tx, int info, const TUPoint* position, double rotation,
                   std::uint8_t alignment, const char* text) {
  return ChangeText(tx, info, GroupRule::Own, [&](TTextValues& v) {
    v.position = *position;
    v.rotation = rotation;
    v.alignment = alignment;
    v.text = TextOf(text);
  });
}

int TX_GetPrms(TPrimitiveTX* tx, int info, TUPoint* position, double* rotation,
               std::uint8_t* alignment, char** text) {
  if (!Position(tx, info)) return 1;
  const TTextValues v = Read(*tx);
  *position = v.position;
  *rotation = v.rotation;
  *alignment = v.alignment;
  *text = static_cast<char*>(NX_malloc(static_cast<int>(v.text.size()) + 1));
  // By this point position, rotation and alignment are already filled in; only the text is
  // lacking.
  if (*text == nullptr) return engine_error::kSystem;
  std::memcpy(*text, v.text.c_str(), v.text.size() + 1);
  return 0;
}

int TX_GetPrms2(TPrimitiveTX* tx, int* info, int* userIndex, TUPoint* position, double* rotation,
                std::uint8_t* alignment, char* buffer, int capacity) {
  const TTextValues v = Read(*tx);
  *info = tx->Get_Info();
  *userIndex = v.userIndex;
  *position = v.position;
  *rotation = v.rotation;
  *alignment = v.alignment;
  // Counts the terminator: "abc" needs 4, so capacity 4 copies it, while capacity 3 returns 4 and
  // leaves buffer empty.
  const int needed = static_cast<int>(v.text.size()) + 1;
  // With capacity 0 the buffer is never touched, since needed is at least 1 and the next test
  // returns; a caller can thus ask for the size alone.
  if (capacity > 0) buffer[0] = '\0';
  if (needed > capacity) return needed;
  std::memcpy(buffer, v.text.c_str(), v.text.size() + 1);
  return 0;
}

int TX_ChangeInd(TPrimitiveTX* tx, int info, int userIndex) {
  TOperationScope scope(*tx->Layer, GroupRule::Always);
  // The mask keeps the low 16 bits, so 70000 is stored as 4464.
  const int code = ChangeText(tx, info, GroupRule::Own,
                              [&](TTextValues& v) { v.userIndex = userIndex & 0xFFFF; });
  // A missing record or a refused extent has written nothing, so the group is closed normally and
  // the code handed on; other codes go through Fail.
  if (code == 0 || code == engine_error::kMissingRecord ||
      code == layer_error::kOutsideRedactionQuad) {
    scope.Apply();
    return code;
  }
  return scope.Fail(code, 0, tx);
}

int TX_GetCoords(TPrimitiveTX* tx, int info, TUPoint* position) {
  if (!Position(tx, info)) return 1;
  *position = tx->Get_Pos();
  return 0;
}

int TX_SetCoords(TPrimitiveTX* tx, int info, const TUPoint* position) {
  if (!Position(tx, info)) return 1;
  // Tests the position as a window without area, so the point decides here, not the extent of the
  // drawn text.
  if (!tx->InRedactionQuad(TUWindow{position->x, position->y, position->x, position->y}))
    return kPositionOutsideQuad;
  // Opened only after both checks, so the early returns leave no update group behind.
  TOperationScope scope(*tx->Layer, GroupRule::Own);
  try {
    TTextValues v = Read(*tx);
    v.position = *position;
    TExtent extent;
    ExtentOf(*tx, v, extent, true);
    // The extent is already known here, so a failure in measuring comes before the row enters
    // editing. Position and window change together to stay in step.
    EditRow(*tx, [&] {
      tx->Set_Pos(v.position);
      tx->Set_Window(ExtentWindow(extent));
    });
    scope.Apply();
    return 0;
  } catch (const Exception& e) {
    // Fail ends the group before the exception travels on, so callers must expect a throw here
    // besides the returned codes.
    scope.Fail(e.HelpContext(), 0, tx);
    throw;
  }
}

int TX_GetRot(TPrimitiveTX* tx, int info, double* rotation) {
  if (!Position(tx, info)) return 1;
  *rotation = tx->Get_Rot();
  return 0;
}

int TX_SetRot(TPrimitiveTX* tx, int info, double rotation) {
  // Goes through ChangeText because turning the text moves its extent, and the window must follow.
  return ChangeText(tx, info, GroupRule::Own, [&](TTextValues& v) { v.rotation = rotation; });
}

int TX_GetAlign(TPrimitiveTX* tx, int info, std::uint8_t* alignment) {
  if (!Position(tx, info)) return 1;
  *alignment = static_cast<std::uint8_t>(tx->Get_Align());
  return 0;
}

int TX_SetAlign(TPrimitiveTX* tx, int info, std::uint8_t alignment) {
  return ChangeText(tx, info, GroupRule::Own, [&](TTextValues& v) { v.alignment = alignment; });
}

int TX_GetText(TPrimitiveTX* tx, int info, std::string* text) {
  if (!Position(tx, info)) return 1;
  *text = tx->Get_Text();
  return 0;
}

int TX_SetText(TPrimitiveTX* tx, int info, const char* text) {
  return ChangeText(tx, info, GroupRule::Own, [&](TTextValues& v) { v.text = TextOf(text); });
}

int TX_GetExtent(TPrimitiveTX* tx, int info, TLocalArray<PlanePnt_st, 0>* outline) {
  if (!Position(tx, info)) return 1;
  tx->GetExtent(*outline);
  return 0;
}

TUWindow* TX_GetWindow(TUWindow* out, TPrimitiveTX* tx) {
  TExtent extent;
  tx->GetExtent(extent);
  *out = ExtentWindow(extent);
  return out;
}

int TX_IsText(TPrimitiveTX* tx, int info, std::uint8_t* isText) {
  if (!Position(tx, info)) return 1;
  *isText = tx->Get_IsLabel() ? 0 : 1;
  return 0;
}

int TX_Delete(TPrimitiveTX* tx) {
  return RunOperation(*tx->Layer, GroupRule::Own, 0, tx, [&] {
    // A label is also listed by its owner, so deleting just the record would leave that list
    // pointing at a missing row.
    if (tx->Get_IsLabel())
      DeleteLB(*tx);
    else
      tx->DeleteRecord();
    return 0;
  });
}

int TX_Find(TPrimitiveTX* tx, const TUPoint* point, double tolerance, const TBits* hidden,
            int* info, TLocalArray<TPrimInfo, 0>* hits) {
  // Taken once before the search, so one mode decides for every row tested.
  const bool labels = tx->Get_LBMode();
  return PickByExtent(tx, point, tolerance, hidden, info, hits,
                      [labels](TPrimitiveTX& row) { return row.Get_IsLabel() == labels; });
}

namespace {

// The first row of the table's mode whose extent holds the point, positioned; 0 when none.
int FirstHolding(TPrimitiveTX& tx, const TUPoint& at, double tolerance, const TBits* hidden) {
  const bool labels = tx.Get_LBMode();
  TLocalArray<PlanePnt_st, 0> outline;
  // The window search only gathers candidates; a rotated text can have a window that covers the
  // point while its outline does not, hence the outline test below.
  for (bool hit = tx.FindFirst(PickWindow(at, tolerance), 0, hidden); hit; hit = tx.FindNext()) {
    if (tx.Get_IsLabel() != labels) continue;
    // The array is reused from row to row, so the previous outline is emptied first.
    outline.SetCount(0);
    tx.GetExtent(outline);
    if (OutlineHolds(outline, at)) return tx.Get_Info();
  }
  return 0;
}

}  // namespace

int TXLB_Find(TPrimitiveTX* tx, const TUPoint* point, double tolerance, const TBits* hiddenTexts,
              const TBits* hiddenLabels, int* info) {
  const bool labels = tx->Get_LBMode();
  *info = FirstHolding(*tx, *point, tolerance, labels ? hiddenLabels : hiddenTexts);
  if (*info != 0) return 0;
  tx->SetLBMode(labels ? 0 : 1);
  *info = FirstHolding(*tx, *point, tolerance, labels ? hiddenTexts : hiddenLabels);
  // Returns without switching back, because the table is positioned on a row of the other mode.
  if (*info != 0) return 0;
  tx->SetLBMode(labels ? 1 : 0);
  return 1;
}

int TX_CopyQuad(TPrimitiveTX* source, const TUWindow* window, int flags, const TBits* hidden,
                TPrimitiveTX* target, bool move) {
  return CopyPlacedQuad(
      source, *window, flags, flags, hidden, prim_kind::Text, move,
      [&](TPrimitiveTX& tx) {
        const TTextValues v = Read(tx);
        int made = 0;
        const int code = TX_Generate(target, &made, v.userIndex, &v.position, v.text.c_str(),
                                     v.rotation, v.alignment, 0);
        // The callback returns nothing, so a failed insert has to leave as an exception; otherwise
        // the copy would carry on as if the text had arrived.
        if (code != 0) engine_error::Throw(code);
      },
      [](TPrimitiveTX& tx) { return TX_Delete(&tx); });
}
