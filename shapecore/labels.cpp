// Labels: generation from the owner's class and the map's label-text handler, the owner's list of
// its labels in its Labels words, refreshing of texts, free labels, and the window sweeps.
#include "shapecore/labels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "planemath/plane_geometry.h"
#include "shapecore/engine_errors.h"
#include "shapecore/operation_scope.h"
#include "shapecore/pulse_scope.h"

namespace {

using TWords = std::array<int, kLabelWords>;

// Where label n goes around the anchor, in steps of twice the layer's distance tolerance, and the
// alignment it is drawn with; the last row serves every code above 7.
struct TPlace {
  int Dx, Dy;
  std::uint8_t Alignment;
};
constexpr TPlace kPlaces[] = {{1, 0, 6},     {1, -1, 12}, {0, -2, 108}, {-1, -2, 204}, {-1, 0, 198},
                              {-1, -1, 192}, {0, -2, 96}, {1, -1, 0},   {0, 0, 12}};
constexpr int kLastPlace = static_cast<int>(std::size(kPlaces)) - 1;

// What a label class gives a new label; all 0 when the class is missing.
struct TLabelClass {
  std::uint8_t Type = 0;
  unsigned Style = 0;
  std::uint8_t Decoration = 0;
  std::uint8_t Alignment = 0;
};

// Texts and labels own no labels: their Labels words hold class, decoration and owner instead.
bool HasLabelList(int kind) { return kind != prim_kind::Label && kind != prim_kind::Text; }

// The code as a decimal integer, 0 when it is not one.
// Read without exceptions: most label codes are letters, and a throw for each label cost more than
// the label's row.
int DecimalOrZero(const std::string& code) {
  const char* at = code.data();
  const char* const end = at + code.size();
  while (at != end && std::isspace(static_cast<unsigned char>(*at))) ++at;
  if (at != end && *at == '+' && end - at > 1 && at[1] != '-' && at[1] != '+') ++at;
  int value = 0;
  const auto [stop, error] = std::from_chars(at, end, value);
  return error == std::errc() && stop == end ? value : 0;
}

TLabelClass ReadLabelClass(TLayer& layer, int userIndex) {
  TUserObjects* uo = layer.Get_UO();
  if (!uo->FindRecord(prim_kind::Label, userIndex)) return {};
  return {static_cast<std::uint8_t>(uo->Get_LabelsMask()),
          static_cast<unsigned>(uo->Get_ViewIndex()),
          static_cast<std::uint8_t>(DecimalOrZero(uo->Get_Code())),
          static_cast<std::uint8_t>(uo->Get_Group())};
}

// The layer's text object in label mode.
TPrimitiveTX& LabelTable(TLayer& layer) {
  return *static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Label));
}

TWords ReadWords(TPrimitive& owner) {
  TWords words;
  for (int i = 0; i < kLabelWords; ++i) words[i] = owner.Get_Labels(i);
  return words;
}

// Writes the words into the current row; a row already being edited is left for its editor to post.
void WriteWords(TPrimitive& owner, const TWords& words) {
  const bool editing = owner.Get_Editing();
  if (!editing) owner.ModifyRecord();
  try {
    for (int i = 0; i < kLabelWords; ++i) owner.Set_Labels(i, words[i]);
    if (!editing) owner.PostRecord(true, true);
  } catch (...) {
    if (!editing) owner.PostRecord(false, true);
    throw;
  }
}

// The stored window of a label is the bounding box of its unscaled extent.
void SetLabelWindow(TPrimitiveTX& tx, int style, const TUPoint& p, double rotation,
                    std::uint8_t alignment, const std::string& text) {
  TLocalArray<PlanePnt_st, 0> outline;
  tx.GetExtent(style, p, rotation, alignment, text, outline, false);
  const Rectangle_st r = PlaneBox_cl(outline, 1e-6).Rectangle();
  tx.Set_Window({r.xmin, r.ymin, r.xmax, r.ymax});
}

// Stores a new text in the positioned label row; a failure drops only this change.
void StoreLabelText(TPrimitiveTX& tx, const std::string& text) {
  try {
    tx.ModifyRecord();
    tx.Set_Text(text);
    // The window follows the text, or searches would miss the part that the new text adds.
    SetLabelWindow(tx, tx.Get_UserIndex(), tx.Get_Pos(), tx.Get_Rot(),
                   static_cast<std::uint8_t>(tx.Get_Align()), text);
    tx.PostRecord(true, true);
  } catch (const std::exception&) {
    tx.PostRecord(false, true);
  }
}

void DropLabels(TPrimitiveTX& tx, const TWords& labels) {
  for (const int info : labels) {
    try {
      if (info != 0 && tx.FindRecord(info)) tx.DeleteRecord();
    } catch (const std::exception&) {
      // The failure being reported is the first one.
    }
  }
}

// The record that a sweep visits, taken before any change: the changes reorder the tables that a
// running search walks.
struct TOwnerRef {
  int Kind;
  int Info;
  TUWindow Window;
};

std::vector<TOwnerRef> OwnersInside(TLayer& layer, const TUWindow& window) {
  std::vector<TOwnerRef> owners;
  TLayerSearch search;
  if (!search.Init(&layer, window, kSearchInside, 3)) return owners;
  while (search.Next()) {
    TPrimitive* p = search.Get_Primitive();
    const int kind = p->Get_PrimitiveType();
    if (HasLabelList(kind)) owners.push_back({kind, p->Get_Info(), p->Get_Window()});
  }
  return owners;
}

// Runs `step` on every owner inside the window in one group; per-owner failures are skipped.
template <class F>
int SweepOwners(TLayer* layer, const TUWindow* window, int pulseMode, F&& step) {
  TOperationScope scope(*layer, GroupRule::Always);
  try {
    const std::vector<TOwnerRef> owners = OwnersInside(*layer, *window);
    TPulseScope pulses(*layer, static_cast<unsigned>(-1), *window, pulseMode);
    for (const TOwnerRef& o : owners) {
      layer->PulseFunc(o.Window);
      try {
        TPrimitive* owner = layer->Get_Prim(o.Kind);
        if (owner && owner->FindRecord(o.Info)) step(*owner);
      } catch (const std::exception&) {
        // One owner that cannot be labelled does not stop the sweep.
      }
    }
    layer->PulseFunc(100);
    scope.Apply();
    return 0;
  } catch (const std::exception&) {
    scope.Fail(0, 0, nullptr);
    return engine_error::kFailed;
  }
}

// Label n of the owner, when the handler gives it a text: its Info, else 0.
int MakeMaskLabel(TPrimitiveTX& tx, TPrimitive& owner, const TUPoint& anchor, int ownerInfo,
                  int n) {
  TLayer& layer = *owner.Layer;
  const int kind = owner.Get_PrimitiveType();
  const int labelClass = LB_InternalInd(kind, n);
  const TLabelClass c = ReadLabelClass(layer, labelClass);
  // The handler gets a copy of the anchor: the place comes from the table, not from it.
  TUPoint offered = anchor;
  unsigned style = c.Style;
  std::uint8_t alignment = c.Alignment, decoration = c.Decoration;
  double rotation = 0;
  std::string text;
  if (layer.Map)
    layer.Map->FireGenLBString(&owner, c.Type, offered, style, alignment, rotation, decoration,
                               text);
  if (text.empty()) return 0;
  int info = 0;
  LB_Generate2(&tx, &info, labelClass, &anchor, text.c_str(), static_cast<std::uint8_t>(kind),
               ownerInfo, c.Type, static_cast<int>(style), static_cast<std::uint8_t>(n), 0,
               rotation, decoration, owner.Get_UserIndex());
  return info;
}

}  // namespace

int LB_InternalInd(int kind, int number) {
  return (number & 0xFF) | ((static_cast<std::uint8_t>(kind) - 1) << 5);
}

TUPoint LabelAnchor(TPrimitive& owner) {
  switch (owner.Get_PrimitiveType()) {
    case prim_kind::Chain: {
      auto& ch = static_cast<TPrimitiveCH&>(owner);
      if (ch.Get_PointsCount() < 2) return ch.Get_PointsCount() == 1 ? ch.Get_Points(0) : TUPoint{};
      const TUPoint a = ch.Get_Points(0), b = ch.Get_Points(1);
      return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    case prim_kind::Node: return static_cast<TPrimitiveND&>(owner).Get_Pos();
    case prim_kind::Polygon: return static_cast<TPrimitivePG&>(owner).Get_Pos();
    case prim_kind::Symbol: return static_cast<TPrimitiveSB&>(owner).Get_Pos();
    case prim_kind::GeoPoint: return static_cast<TPrimitiveGS&>(owner).Get_Pos();
    // Tiles and images are placed at a point too; their labels sit there.
    case prim_kind::Raster: return static_cast<TPrimitiveRS&>(owner).Get_Pos();
    case prim_kind::Image: return static_cast<TPrimitiveIX&>(owner).Get_Pos();
    default: return static_cast<TPrimitiveTX&>(owner).Get_Pos();
  }
}

void LB_Generate(TPrimitiveTX* tx, int* newInfo, int labelClass, const TUPoint* position,
                 double rotation, std::uint8_t alignment, const char* text, std::uint8_t ownerKind,
                 int ownerInfo, std::uint8_t labelType, int style, std::uint8_t decoration,
                 int ownerUserIndex) {
  // The owner columns are label-mode fields.
  if (!tx->Get_LBMode()) tx->SetLBMode(1);
  const std::string value = text ? text : "";
  tx->InsertRecord();
  try {
    const int info = tx->Get_Info();
    tx->Set_UserIndex(style);
    tx->Set_Pos(*position);
    tx->Set_Rot(rotation);
    tx->Set_Align(alignment);
    tx->Set_Text(value);
    tx->Set_LabelUsrIndex(labelClass);
    tx->Set_TextDecoration(decoration);
    tx->Set_ConObjUsrIndex(ownerUserIndex);
    tx->Set_ConObjType(ownerKind);
    tx->Set_ConObjInfo(ownerInfo);
    tx->Set_LabelType(labelType);
    // After the owner columns: the extent takes the label's style family from the row.
    SetLabelWindow(*tx, style, *position, rotation, alignment, value);
    tx->PostRecord(true, true);
    *newInfo = info;
  } catch (...) {
    tx->PostRecord(false, true);
    throw;
  }
}

void LB_Generate2(TPrimitiveTX* tx, int* newInfo, int labelClass, const TUPoint* anchor,
                  const char* text, std::uint8_t ownerKind, int ownerInfo, std::uint8_t labelType,
                  int style, std::uint8_t code, std::uint8_t, double rotation,
                  std::uint8_t decoration, int ownerUserIndex) {
  const double d = 2 * tx->Layer->Get_DistanceEps();
  const TPlace& place = kPlaces[std::min<int>(code, kLastPlace)];
  const TUPoint at{anchor->x + place.Dx * d, anchor->y + place.Dy * d};
  LB_Generate(tx, newInfo, labelClass, &at, rotation, place.Alignment, text, ownerKind, ownerInfo,
              labelType, style, decoration, ownerUserIndex);
}

int GetLBsMask(TPrimitive& owner, int userIndex) {
  TUserObjects* uo = owner.Layer->Get_UO();
  return uo->FindRecord(owner.Get_PrimitiveType(), userIndex) ? uo->Get_LabelsMask() : 0;
}

int GenerateMaskLBs(TPrimitive& owner, const TUPoint& anchor, int ownerInfo, int mask) {
  if (mask == 0) return 0;
  TPrimitiveTX& tx = LabelTable(*owner.Layer);
  TWords made{};
  int count = 0;
  try {
    for (int n = 1; n <= kLabelWords; ++n)
      if (mask & (1 << (n - 1)))
        if (const int info = MakeMaskLabel(tx, owner, anchor, ownerInfo, n)) made[count++] = info;
  } catch (...) {
    // Labels that the owner will not list would never be deleted with it.
    DropLabels(tx, made);
    throw;
  }
  if (count == 0) return engine_error::kFailed;
  if (!owner.Get_Editing() && owner.Get_Info() != ownerInfo && !owner.FindRecord(ownerInfo))
    engine_error::Throw(engine_error::kMissingRecord);
  WriteWords(owner, made);
  return 0;
}

bool HasLabels(TPrimitive& owner) { return ReadWords(owner) != TWords{}; }

void DeleteLBs(TPrimitive& owner, bool clear) {
  if (!HasLabelList(owner.Get_PrimitiveType())) return;
  const TWords words = ReadWords(owner);
  if (words == TWords{}) return;
  TPrimitiveTX& tx = LabelTable(*owner.Layer);
  for (const int info : words)
    if (info != 0 && tx.FindRecord(info)) tx.DeleteRecord();
  if (clear) WriteWords(owner, TWords{});
}

void RemoveLB(TPrimitive& owner, int ownerInfo, int labelInfo) {
  if (ownerInfo != 0 && !owner.FindRecord(ownerInfo)) return;
  TWords words = ReadWords(owner);
  const auto at = std::find(words.begin(), words.end(), labelInfo);
  if (at == words.end()) return;
  std::move(at + 1, words.end(), at);
  words.back() = 0;
  WriteWords(owner, words);
}

void DeleteLB(TPrimitiveTX& label) {
  const int kind = label.Get_ConObjType();
  // A table object of its own: the layer's object of that kind may be in the caller's use.
  const std::unique_ptr<TPrimitive> owner(
      HasLabelList(kind) ? CreatePrimitive(static_cast<unsigned>(kind), label.Layer) : nullptr);
  if (owner) RemoveLB(*owner, label.Get_ConObjInfo(), label.Get_Info());
  label.DeleteRecord();
}

int GenerateLBs(TPrimitive* owner) {
  const int kind = owner->Get_PrimitiveType();
  if (!HasLabelList(kind)) return 0;
  TOperationScope scope(*owner->Layer, GroupRule::Own);
  try {
    DeleteLBs(*owner, true);
    TUserObjects* uo = owner->Layer->Get_UO();
    if (!uo->FindRecord(kind, owner->Get_UserIndex()))
      engine_error::Throw(engine_error::kMissingRecord);
    const int result =
        GenerateMaskLBs(*owner, LabelAnchor(*owner), owner->Get_Info(), uo->Get_LabelsMask());
    scope.Apply();
    return result;
  } catch (...) {
    scope.Fail(0, 0, nullptr);
    throw;
  }
}

int UpdateLBs(TPrimitive* owner, int ownerInfo) {
  if (!HasLabelList(owner->Get_PrimitiveType())) return 0;
  if (ownerInfo != 0 && !owner->FindRecord(ownerInfo)) return 1;
  TLayer& layer = *owner->Layer;
  const TWords words = ReadWords(*owner);
  // Without labels or a handler there is nothing to ask: no group, no transaction (forming calls
  // this for every polygon).
  if (words == TWords{} || !layer.Map) return 0;
  TOperationScope scope(layer, GroupRule::Own);
  try {
    TPrimitiveTX& tx = LabelTable(layer);
    for (const int info : words) {
      if (info == 0 || !tx.FindRecord(info) || tx.Get_LabelType() == kFreeLabelType) continue;
      TUPoint position = tx.Get_Pos();
      unsigned style = static_cast<unsigned>(tx.Get_UserIndex());
      std::uint8_t alignment = static_cast<std::uint8_t>(tx.Get_Align());
      std::uint8_t decoration = static_cast<std::uint8_t>(tx.Get_TextDecoration());
      double rotation = tx.Get_Rot();
      std::string text;
      layer.Map->FireGenLBString(owner, static_cast<std::uint8_t>(tx.Get_LabelType()), position,
                                 style, alignment, rotation, decoration, text);
      // The handler may have moved the text table.
      if (tx.Get_Info() != info && !tx.FindRecord(info)) continue;
      if (!text.empty() && text != tx.Get_Text()) StoreLabelText(tx, text);
    }
    scope.Apply();
    return 0;
  } catch (...) {
    scope.Fail(0, 0, nullptr);
    throw;
  }
}

int QuadGenLBs(TLayer* layer, const TUWindow* window, int pulseMode) {
  return SweepOwners(layer, window, pulseMode, [](TPrimitive& owner) { GenerateLBs(&owner); });
}

int QuadUpdateLBs(TLayer* layer, const TUWindow* window, int pulseMode) {
  return SweepOwners(layer, window, pulseMode, [](TPrimitive& owner) { UpdateLBs(&owner, 0); });
}

int GetLBs(TPrimitive* owner, int ownerInfo, TLocalArray<unsigned int, 0>* list) {
  list->SetCount(0);
  if (ownerInfo != 0 && !owner->FindRecord(ownerInfo)) return 1;
  for (const int info : ReadWords(*owner)) list->Add(static_cast<unsigned int>(info));
  return 0;
}

int SetLBs(TPrimitive* owner, int ownerInfo, const TLocalArray<unsigned int, 0>* list) {
  if (ownerInfo != 0 && !owner->FindRecord(ownerInfo)) return 1;
  // The owner has eight words; a longer list would be cut without a word.
  if (list->Count() > kLabelWords) return engine_error::kFailed;
  TWords words{};
  for (int i = 0; i < list->Count(); ++i) words[i] = static_cast<int>((*list)[i]);
  return RunOperation(*owner->Layer, GroupRule::Own, 0, nullptr, [&] {
    WriteWords(*owner, words);
    return 0;
  });
}

int GenFreeLB(TPrimitive* owner, const char* text, int labelClass, int* newInfo) {
  *newInfo = 0;
  const int kind = owner->Get_PrimitiveType();
  if (!HasLabelList(kind)) return 0;
  TLayer& layer = *owner->Layer;
  return RunOperation(layer, GroupRule::Always, 0, nullptr, [&] {
    TPrimitiveTX& tx = LabelTable(layer);
    TWords words = ReadWords(*owner);
    auto old = words.end();
    for (auto w = words.begin(); w != words.end() && old == words.end(); ++w)
      if (*w != 0 && tx.FindRecord(*w) && tx.Get_LabelType() == kFreeLabelType) old = w;
    if (old != words.end()) {
      tx.DeleteRecord();
      std::move(old + 1, words.end(), old);
      words.back() = 0;
    }
    const auto slot = std::find(words.begin(), words.end(), 0);
    // A label that its owner does not list would outlive the owner.
    if (slot == words.end()) return engine_error::kFailed;
    const int cls = labelClass & 0xFFFF;
    const TUPoint anchor = LabelAnchor(*owner);
    int info = 0;
    LB_Generate(&tx, &info, cls, &anchor, 0, 0, text, static_cast<std::uint8_t>(kind),
                owner->Get_Info(), kFreeLabelType, cls, 0, owner->Get_UserIndex());
    *slot = info;
    WriteWords(*owner, words);
    *newInfo = info;
    return 0;
  });
}
