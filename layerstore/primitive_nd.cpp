// TPrimitiveND: node rows and their chain-entry blob, loaded on demand and written at post.
#include "layerstore/primitive_nd.h"

#include "layerstore/table_owner.h"
#include "platform/db/table.h"

using namespace nd_field;

// Gives access to one node row at a time: the position lives in table fields and the chain entries
// in the chains_ buffer. PostRecord saves that buffer and then tells the layer where a point was
// written, and DoBeforeScroll drops it.
TPrimitiveND::TPrimitiveND(TTableOwner* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitiveND::~TPrimitiveND() = default;

void TPrimitiveND::Delete(TPrimitiveND*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveND::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  // The order must match the nd_field constants, which address the fields by position.
  fields.insert(fields.end(), {{"NDx", FieldType::Float},
                               {"NDy", FieldType::Float},
                               {"NDnumCH", FieldType::SmallInt},
                               {"NDchains", FieldType::Blob, 72}});
  return fields;
}

void TPrimitiveND::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveND::CreatePrimitive(TTableOwner* layer, bool) {
  return layer->Get_Kind(prim_kind::Node);
}

void TPrimitiveND::InsertRecord() {
  TPrimitive::InsertRecord();
  SetIntField(NDnumCH, 0);
}

void TPrimitiveND::PostRecord(bool post, bool popUndo) {
  const bool write = post && Get_Editing();
  // Read before the base post, so the place reported afterwards is that of the row just written,
  // whatever the post does to the cursor.
  const TUPoint at = write ? Get_Pos() : TUPoint{};
  chains_.Save(write);
  TPrimitive::PostRecord(post, popUndo);
  // A node at (10, 20) is reported as the window 10, 20, 10, 20, even when only its chains
  // changed.
  if (write) Owner().PointsWritten(Get_PrimitiveTable(), {at.x, at.y, at.x, at.y});
}

void TPrimitiveND::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  chains_.Reset();
}

TUPoint TPrimitiveND::Get_Pos() { return {FloatField(NDx), FloatField(NDy)}; }

void TPrimitiveND::Set_Pos(const TUPoint& p) {
  SetFloatField(NDx, p.x);
  SetFloatField(NDy, p.y);
  // The stored window must follow the position, or the row would keep the extent of its old place.
  Set_Window({p.x, p.y, p.x, p.y});
}

void TPrimitiveND::Set_ChainsCount(int n) { chains_.SetCount(n); }
TChainInfo TPrimitiveND::Get_Chains(int i) { return chains_.Get(i); }
void TPrimitiveND::Set_Chains(int i, const TChainInfo& chain) { chains_.Set(i, chain); }
TChainInfo* TPrimitiveND::Get_ChainsPtr() { return chains_.Ptr(); }
