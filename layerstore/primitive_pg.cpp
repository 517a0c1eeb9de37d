// TPrimitivePG: polygon rows, their nested-polygon and chain blobs, and the outlines built from the
// bounding chains through cursors of its own.
#include "layerstore/primitive_pg.h"

#include <algorithm>

#include "layerstore/field_blob.h"
#include "layerstore/layer.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "platform/db/table.h"
#include "utils/dyn_array.h"

using namespace pg_field;

namespace {

std::int32_t Item(TDynArray& array, int i) {
  std::int32_t v;
  array.Get_Item(i, &v);
  return v;
}

}  // namespace

TPrimitivePG::TPrimitivePG(TLayer* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitivePG::~TPrimitivePG() = default;

void TPrimitivePG::Delete(TPrimitivePG*& p) {
  delete p;
  p = nullptr;
}

void TPrimitivePG::CreateTable(const char* folder) {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"PGx", FieldType::Float},
                               {"PGy", FieldType::Float},
                               {"PGarea", FieldType::Float},
                               {"PGfullArea", FieldType::Float},
                               {"PGtype", FieldType::SmallInt},
                               {"PGsurrPGinfo", FieldType::Integer},
                               {"PGnumNested", FieldType::SmallInt},
                               {"PGNested", FieldType::Blob, 0},
                               {"PGnumChains", FieldType::SmallInt},
                               {"PGChains", FieldType::Blob, 16}});
  CreateKindTable(folder, Get_PrimitiveTableName(), fields, QuadSource::Stored);
}

TPrimitive* TPrimitivePG::CreatePrimitive(TLayer* layer, bool) { return layer->Get_PG(); }

void TPrimitivePG::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing()) {
    if (nestedChanged_ && nested_) Field_WriteBlob(Table().field(PGNested), nested_.get());
    if (chainsChanged_ && chains_) Field_WriteBlob(Table().field(PGChains), chains_.get());
  }
  nestedChanged_ = chainsChanged_ = false;
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitivePG::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  nested_.reset();
  chains_.reset();
  nestedChanged_ = chainsChanged_ = false;
  outlineLoaded_ = polyLoaded_ = false;
  outline_.clear();
  poly_.clear();
  rings_.clear();
}

void TPrimitivePG::Set_Pos(TUPoint p) {
  SetFloatField(PGx, p.x);
  SetFloatField(PGy, p.y);
}

void TPrimitivePG::Set_Area(double area) {
  SetFloatField(PGarea, area);
  if (Layer->OnPGAreaChanged) Layer->OnPGAreaChanged(Layer->LID, Get_Info(), area);
}

// --- blobs ----------------------------------------------------------------------------------------

void TPrimitivePG::NestedPGs_Load() {
  nested_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(std::int32_t)), 0);
  Field_ReadBlob(Table().field(PGNested), nested_.get());
}

void TPrimitivePG::Chains_Load() {
  chains_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(std::int32_t)), 0);
  Field_ReadBlob(Table().field(PGChains), chains_.get());
}

void TPrimitivePG::SetCount(int field, std::unique_ptr<TDynArray>& array, bool& changed, int n) {
  CheckCount(n);
  SetIntField(field, n);
  array->Set_Count(n);
  changed = true;
}

void TPrimitivePG::Set_NestedPGsCount(int n) {
  if (!nested_) NestedPGs_Load();
  SetCount(PGnumNested, nested_, nestedChanged_, n);
}

int TPrimitivePG::Get_NestedPGs(int i) {
  if (!nested_) NestedPGs_Load();
  return Item(*nested_, i);
}

void TPrimitivePG::Set_NestedPGs(int i, int info) {
  if (!nested_) NestedPGs_Load();
  const std::int32_t v = info;
  nested_->Set_Item(i, &v);
  nestedChanged_ = true;
}

std::int32_t* TPrimitivePG::Get_NestedPGsPtr() {
  if (!nested_) NestedPGs_Load();
  return static_cast<std::int32_t*>(nested_->Memory());
}

void TPrimitivePG::Set_ChainsCount(int n) {
  if (!chains_) Chains_Load();
  SetCount(PGnumChains, chains_, chainsChanged_, n);
}

int TPrimitivePG::Get_Chains(int i) {
  if (!chains_) Chains_Load();
  return Item(*chains_, i);
}

void TPrimitivePG::Set_Chains(int i, int info) {
  if (!chains_) Chains_Load();
  const std::int32_t v = info;
  chains_->Set_Item(i, &v);
  chainsChanged_ = true;
}

std::int32_t* TPrimitivePG::Get_ChainsPtr() {
  if (!chains_) Chains_Load();
  return static_cast<std::int32_t*>(chains_->Memory());
}

// --- outlines -------------------------------------------------------------------------------------

TPrimitiveCH& TPrimitivePG::ChainCursor() {
  if (!chainCursor_) chainCursor_ = std::make_unique<TPrimitiveCH>(Layer, false);
  return *chainCursor_;
}

TPrimitivePG* TPrimitivePG::FindOther(int info) {
  if (!polygonCursor_) polygonCursor_ = std::make_unique<TPrimitivePG>(Layer, false);
  TPrimitivePG& other = *polygonCursor_;
  // Staying on the row keeps its outline loaded for repeated point reads.
  const bool there = !other.Table().eof() && other.Get_Info() == info;
  return there || other.FindRecord(info) ? &other : nullptr;
}

TPrimitivePG& TPrimitivePG::OtherPolygon(int info) {
  TPrimitivePG* other = FindOther(info);
  if (!other) layer_error::Throw(layer_error::kDatabaseDamaged);
  return *other;
}

// Walks the ring of chains: each chain continues the outline at the node where it ended, forwards
// or backwards; when the second chain meets the first one's start, the first is turned round.
void TPrimitivePG::PolygonPoints_Load() {
  outline_.clear();
  outlineLoaded_ = false;
  if (!chains_) Chains_Load();
  const int count = std::min(Get_ChainsCount(), chains_->Count());
  TPrimitiveCH& chain = ChainCursor();
  int start = 0, end = 0;
  for (int i = 0; i < count; ++i) {
    if (!chain.FindRecord(Item(*chains_, i))) layer_error::Throw(layer_error::kDatabaseDamaged);
    const int n = chain.Get_PointsCount();
    const TUPoint* p = chain.Get_PointsPtr();
    const int f = chain.Get_FirstPointNode(), l = chain.Get_LastPointNode();
    if (i == 0) {
      outline_.assign(p, p + n);
      start = f;
      end = l;
      continue;
    }
    if (end != f && end != l) {
      std::reverse(outline_.begin(), outline_.end());
      end = start;
    }
    if (f == end) {
      if (n > 1) outline_.insert(outline_.end(), p + 1, p + n);
      end = l;
    } else {
      for (int j = n - 2; j >= 0; --j) outline_.push_back(p[j]);
      end = f;
    }
  }
  outlineLoaded_ = true;
}

std::vector<TUPoint>& TPrimitivePG::Outline() {
  if (!outlineLoaded_) PolygonPoints_Load();
  return outline_;
}

int TPrimitivePG::Get_PolygonPointsCount() { return static_cast<int>(Outline().size()); }
TUPoint TPrimitivePG::Get_PolygonPoints(int i) { return Outline().at(static_cast<std::size_t>(i)); }
TUPoint* TPrimitivePG::Get_PolygonPointsPtr() { return Outline().data(); }

int TPrimitivePG::Get_SurroundPolygonPointsCount() {
  // A missing surrounding polygon counts as none.
  TPrimitivePG* other = FindOther(Get_SurroundPG());
  return other ? other->Get_PolygonPointsCount() : 0;
}

TUPoint TPrimitivePG::Get_SurroundPolygonPoints(int i) {
  return OtherPolygon(Get_SurroundPG()).Get_PolygonPoints(i);
}

TUPoint* TPrimitivePG::Get_SurroundPolygonPointsPtr() {
  return OtherPolygon(Get_SurroundPG()).Get_PolygonPointsPtr();
}

int TPrimitivePG::Get_NestedPolygonPointsCount(int n) {
  return OtherPolygon(Get_NestedPGs(n)).Get_PolygonPointsCount();
}

TUPoint TPrimitivePG::Get_NestedPolygonPoints(int n, int i) {
  return OtherPolygon(Get_NestedPGs(n)).Get_PolygonPoints(i);
}

TUPoint* TPrimitivePG::Get_NestedPolygonPointsPtr(int n) {
  return OtherPolygon(Get_NestedPGs(n)).Get_PolygonPointsPtr();
}

void TPrimitivePG::PolyPolygon_Load() {
  poly_ = Outline();
  rings_.clear();
  const int nested = Get_NestedPGsCount();
  if (nested > 0) {
    rings_.push_back(static_cast<std::int32_t>(poly_.size()));
    for (int n = 0; n < nested; ++n) {
      TPrimitivePG& other = OtherPolygon(Get_NestedPGs(n));
      const TUPoint* p = other.Get_PolygonPointsPtr();
      const int count = other.Get_PolygonPointsCount();
      poly_.insert(poly_.end(), p, p + count);
      rings_.push_back(count);
    }
  }
  polyLoaded_ = true;
}

int TPrimitivePG::Get_PolyPolygonPointsCount() {
  if (!polyLoaded_) PolyPolygon_Load();
  return static_cast<int>(poly_.size());
}

TUPoint* TPrimitivePG::Get_PolyPolygonPointsPtr() {
  if (!polyLoaded_) PolyPolygon_Load();
  return poly_.data();
}

int TPrimitivePG::Get_PolyPolygonPointsVppCount() {
  if (!polyLoaded_) PolyPolygon_Load();
  return rings_.empty() ? 1 : static_cast<int>(rings_.size());
}

std::int32_t* TPrimitivePG::Get_PolyPolygonPointsVppPtr() {
  if (!polyLoaded_) PolyPolygon_Load();
  return rings_.empty() ? nullptr : rings_.data();
}
