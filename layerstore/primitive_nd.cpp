// TPrimitiveND: node rows and their chain-entry blob, loaded on demand and written at post.
#include "layerstore/primitive_nd.h"

#include "layerstore/field_blob.h"
#include "layerstore/layer.h"
#include "platform/db/table.h"
#include "utils/dyn_array.h"

using namespace nd_field;

TPrimitiveND::TPrimitiveND(TLayer* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitiveND::~TPrimitiveND() = default;

void TPrimitiveND::Delete(TPrimitiveND*& p) {
  delete p;
  p = nullptr;
}

void TPrimitiveND::CreateTable(const char* folder) {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"NDx", FieldType::Float},
                               {"NDy", FieldType::Float},
                               {"NDnumCH", FieldType::SmallInt},
                               {"NDchains", FieldType::Blob, 72}});
  CreateKindTable(folder, Get_PrimitiveTableName(), fields, QuadSource::Stored);
}

TPrimitive* TPrimitiveND::CreatePrimitive(TLayer* layer, bool) { return layer->Get_ND(); }

void TPrimitiveND::InsertRecord() {
  TPrimitive::InsertRecord();
  SetIntField(NDnumCH, 0);
}

void TPrimitiveND::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing() && chainsChanged_ && chains_)
    Field_WriteBlob(Table().field(NDchains), chains_.get());
  chainsChanged_ = false;
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveND::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  chains_.reset();
  chainsChanged_ = false;
}

TUPoint TPrimitiveND::Get_Pos() { return {FloatField(NDx), FloatField(NDy)}; }

void TPrimitiveND::Set_Pos(const TUPoint& p) {
  SetFloatField(NDx, p.x);
  SetFloatField(NDy, p.y);
  Set_Window({p.x, p.y, p.x, p.y});
}

void TPrimitiveND::Chains_Load() {
  chains_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(TChainInfo)), 0);
  Field_ReadBlob(Table().field(NDchains), chains_.get());
}

void TPrimitiveND::Set_ChainsCount(int n) {
  CheckCount(n);
  if (!chains_) Chains_Load();
  SetIntField(NDnumCH, n);
  chains_->Set_Count(n);
  chainsChanged_ = true;
}

TChainInfo TPrimitiveND::Get_Chains(int i) {
  if (!chains_) Chains_Load();
  TChainInfo c;
  chains_->Get_Item(i, &c);
  return c;
}

void TPrimitiveND::Set_Chains(int i, const TChainInfo& chain) {
  if (!chains_) Chains_Load();
  chains_->Set_Item(i, &chain);
  chainsChanged_ = true;
}

TChainInfo* TPrimitiveND::Get_ChainsPtr() {
  if (!chains_) Chains_Load();
  return static_cast<TChainInfo*>(chains_->Memory());
}
