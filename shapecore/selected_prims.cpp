// The selection of a map view and the lookup of a selected primitive in its layer.
#include "shapecore/selected_prims.h"

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "utils/exception.h"

namespace {
// The shifted fields overlap: layer 8 shifted by 25 gives the same bits as kind 1 shifted by 28.
// Equal hashes therefore do not mean equal primitives, and operator== has to decide.
constexpr int kLayerShift = 25, kKindShift = 28;
}

TPrimInfo THilightPrimInfo::GetInfo() const {
  if (!IsSet) throw Exception("Primtive's data not set!");
  return {LayerId, Kind, Info};
}

// Both keys go through GetInfo, so comparing with an unset record raises instead of giving false.
bool operator==(const THilightPrimInfo& a, const THilightPrimInfo& b) {
  const TPrimInfo x = a.GetInfo(), y = b.GetInfo();
  return x.LayerId == y.LayerId && x.Kind == y.Kind && x.Info == y.Info;
}

// The casts to unsigned make the shifts and the sum wrap in a defined way. Layer 2, kind 1, Info 5
// gives 67108864 + 268435456 + 5 = 335544325.
std::uint32_t PrimHash(const THilightPrimInfo& record) {
  const TPrimInfo key = record.GetInfo();
  return (static_cast<std::uint32_t>(key.LayerId) << kLayerShift) +
         (static_cast<std::uint32_t>(key.Kind) << kKindShift) +
         static_cast<std::uint32_t>(key.Info);
}

TPrimitive* FindPrimitiveByInfo(const THilightPrimInfo& record, TMap& map) {
  const TPrimInfo key = record.GetInfo();
  TLayer* layer = map.GetLayer(key.LayerId);
  if (!layer) throw Exception("Invalid layer ID");
  // Rasters and embedded images are no rows a record can point at.
  TPrimitive* table = key.Kind >= prim_kind::Label && key.Kind <= prim_kind::GeoPoint
                          ? layer->Get_Prim(key.Kind)
                          : nullptr;
  // An unsupported kind, an absent table and a missing record all end in this one message. On
  // success FindRecord has moved the cursor that is returned, so a caller must finish with it
  // before looking up another primitive of that kind and layer.
  if (!table || !table->FindRecord(key.Info)) throw Exception("Invalid primtive info");
  return table;
}

CSelectedPrims::CSelectedPrims(ISelectionOwner* owner) : owner_(owner) {
  set_.reserve(kInitialEntries);
}

void CSelectedPrims::Add(const THilightPrimInfo& record, std::int32_t color, bool keep) {
  record.GetInfo();  // an unset record raises before anything changes
  if (!keep) set_.clear();
  THilightPrimInfo entry = record;
  entry.Color = color;
  const auto present = set_.find(entry);
  if (present != set_.end()) {
    if (present->Color == color) return;
    // Elements of the set are constant, so a new colour means taking the old entry out and
    // inserting the primitive again. The count ends up the same, yet the view is still told.
    set_.erase(present);
  }
  set_.insert(entry);
  if (bAutoRedraw) Redraw();
  Changed();
}

void CSelectedPrims::Remove(const THilightPrimInfo& record) {
  // A small set is searched without hashing: the record is checked first in every case.
  record.GetInfo();
  // Erasing a primitive that is not selected does nothing, but the repaint and the count report
  // below still follow.
  set_.erase(record);
  if (bAutoRedraw) Redraw();
  Changed();
}

void CSelectedPrims::Clear() {
  set_.clear();
  mark_.reset();
  Redraw();
  Changed();
}

void CSelectedPrims::Mark(const THilightPrimInfo& record, std::int32_t color) {
  record.GetInfo();
  THilightPrimInfo entry = record;
  entry.Color = color;
  // Equality ignores the colour, so it is compared separately; otherwise marking the same
  // primitive in another colour would be skipped.
  if (mark_ && *mark_ == entry && mark_->Color == color) return;
  mark_ = entry;
  Redraw();
}

// A selected primitive keeps its selection colour even when it is also marked. The pointer leads
// into the set or the mark itself, so it must not be kept past the removal of that entry or a
// Clear.
const THilightPrimInfo* CSelectedPrims::Drawn(const THilightPrimInfo& record) const {
  if (const THilightPrimInfo* selected = Find(record)) return selected;
  return mark_ && *mark_ == record ? &*mark_ : nullptr;
}

bool CSelectedPrims::IsSelected(const THilightPrimInfo& record) const {
  return Find(record) != nullptr;
}

const THilightPrimInfo* CSelectedPrims::Find(const THilightPrimInfo& record) const {
  record.GetInfo();
  const auto at = set_.find(record);
  return at == set_.end() ? nullptr : &*at;
}

void CSelectedPrims::Redraw() {
  // The owner may be null; the selection then works without a view to notify.
  if (owner_) owner_->Redraw();
}

void CSelectedPrims::Changed() {
  if (owner_) owner_->ShowSelectedCount(Count());
}
