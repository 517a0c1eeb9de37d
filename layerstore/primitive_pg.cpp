// TPrimitivePG: polygon rows, their nested-polygon and chain blobs, and the outlines built from the
// bounding chains through cursors of its own.
#include "layerstore/primitive_pg.h"

#include <algorithm>

#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/table_owner.h"
#include "platform/db/table.h"

using namespace pg_field;

// Builds polygon outlines on demand from chain rows and caches them for the current row. Readers
// go through Outline() or PolyPolygon_Load(), which fill a vector once and set a loaded flag;
// DoBeforeScroll drops it all when the row changes. Surrounding and nested polygons are read
// through a second TPrimitivePG cursor with a chain cursor of its own, so this object stays on its
// row.
TPrimitivePG::TPrimitivePG(TTableOwner* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitivePG::~TPrimitivePG() = default;

void TPrimitivePG::Delete(TPrimitivePG*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitivePG::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  // The order here must match the pg_field numbers 12 to 21, by which the class addresses its
  // fields; one added in the middle would shift those after it.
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
  return fields;
}

void TPrimitivePG::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitivePG::CreatePrimitive(TTableOwner* layer, bool) {
  return layer->Get_Kind(prim_kind::Polygon);
}

void TPrimitivePG::PostRecord(bool post, bool popUndo) {
  // Both blobs are saved before the base call, so that what they write belongs to the row it
  // posts; a cancelled edit passes false.
  nested_.Save(post && Get_Editing());
  chains_.Save(post && Get_Editing());
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitivePG::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  nested_.Reset();
  chains_.Reset();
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
  if (Owner().OnPGAreaChanged) Owner().OnPGAreaChanged(Owner().LID, Get_Info(), area);
}

// --- blobs
// ----------------------------------------------------------------------------------------

void TPrimitivePG::Set_NestedPGsCount(int n) { nested_.SetCount(n); }
int TPrimitivePG::Get_NestedPGs(int i) { return nested_.Get(i); }
void TPrimitivePG::Set_NestedPGs(int i, int info) { nested_.Set(i, info); }
std::int32_t* TPrimitivePG::Get_NestedPGsPtr() { return nested_.Ptr(); }
void TPrimitivePG::Set_ChainsCount(int n) { chains_.SetCount(n); }
int TPrimitivePG::Get_Chains(int i) { return chains_.Get(i); }
void TPrimitivePG::Set_Chains(int i, int info) { chains_.Set(i, info); }
std::int32_t* TPrimitivePG::Get_ChainsPtr() { return chains_.Ptr(); }

// --- outlines
// -------------------------------------------------------------------------------------

TPrimitiveCH& TPrimitivePG::ChainCursor() {
  if (!chainCursor_) chainCursor_ = std::make_unique<TPrimitiveCH>(&Owner(), false);
  return *chainCursor_;
}

TPrimitivePG* TPrimitivePG::FindOther(int info) {
  // Created on first use, not in the constructor: the cursor is itself a TPrimitivePG, so creating
  // it eagerly would recurse without end.
  if (!polygonCursor_) polygonCursor_ = std::make_unique<TPrimitivePG>(&Owner(), false);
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
  // The smaller count bounds the walk, so a count field larger than the blob does not lead past
  // its items.
  const int count = std::min(Get_ChainsCount(), chains_.Items().Count());
  TPrimitiveCH& chain = ChainCursor();
  int start = 0, end = 0;
  for (int i = 0; i < count; ++i) {
    if (!chain.FindRecord(chains_.Get(i))) layer_error::Throw(layer_error::kDatabaseDamaged);
    const int n = chain.Get_PointsCount();
    const TUPoint* p = chain.Get_PointsPtr();
    const int f = chain.Get_FirstPointNode(), l = chain.Get_LastPointNode();
    if (i == 0) {
      outline_.assign(p, p + n);
      start = f;
      end = l;
      continue;
    }
    // Example: the first chain runs from node 1 to 2 and the second from 1 to 3. The end, 2,
    // matches neither node of the second, so the points gathered so far are reversed and the end
    // becomes 1, where the second chain then attaches.
    if (end != f && end != l) {
      std::reverse(outline_.begin(), outline_.end());
      end = start;
    }
    if (f == end) {
      if (n > 1) outline_.insert(outline_.end(), p + 1, p + n);
      end = l;
    } else {
      // The chain is met at its last node, so it is added backwards. Its last point is already in
      // the outline as the shared node, hence the start at n - 2: with 4 points, indices 2, 1, 0
      // are added.
      for (int j = n - 2; j >= 0; --j) outline_.push_back(p[j]);
      end = f;
    }
  }
  // Set only after the whole ring is joined, so a throw on a missing chain makes the next read
  // start afresh.
  outlineLoaded_ = true;
}

std::vector<TUPoint>& TPrimitivePG::Outline() {
  if (!outlineLoaded_) PolygonPoints_Load();
  return outline_;
}

int TPrimitivePG::Get_PolygonPointsCount() { return static_cast<int>(Outline().size()); }
// An index out of range throws; a negative one turns into a huge unsigned value and throws as
// well.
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

// The pointer leads into the shared polygon cursor, so it must be used before another surrounding
// or nested polygon is asked for, which moves that cursor and replaces its outline.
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
    // The sizes list starts with the outer ring, then has one entry per nested polygon: an outline
    // of 5 points with nested ones of 4 and 3 gives 12 points and sizes 5, 4, 3.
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
  // Without nested polygons no sizes are kept: the count is 1, the sizes pointer is null, and the
  // one ring spans all the points.
  return rings_.empty() ? 1 : static_cast<int>(rings_.size());
}

std::int32_t* TPrimitivePG::Get_PolyPolygonPointsVppPtr() {
  if (!polyLoaded_) PolyPolygon_Load();
  return rings_.empty() ? nullptr : rings_.data();
}
