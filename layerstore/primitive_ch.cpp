// TPrimitiveCH: chain rows, their point and point-info blobs loaded on demand and written at post,
// and the 48-byte neighbour record.
#include "layerstore/primitive_ch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "layerstore/field_blob.h"
#include "layerstore/layer.h"
#include "platform/db/table.h"
#include "utils/dyn_array.h"

using namespace ch_field;

TPrimitiveCH::TPrimitiveCH(TLayer* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitiveCH::~TPrimitiveCH() = default;

void TPrimitiveCH::Delete(TPrimitiveCH*& p) {
  delete p;
  p = nullptr;
}

void TPrimitiveCH::CreateTable(const char* folder) {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"CHtype", FieldType::SmallInt},
                               {"CHNDfirstInfo", FieldType::Integer},
                               {"CHNDlastInfo", FieldType::Integer},
                               {"CHnumPnts", FieldType::SmallInt},
                               {"CHpoints", FieldType::Blob, 32},
                               {"CHpointsInfos", FieldType::Blob, 0},
                               {"CHPGinfo", FieldType::Bytes, 48}});
  CreateKindTable(folder, Get_PrimitiveTableName(), fields, QuadSource::Stored);
}

TPrimitive* TPrimitiveCH::CreatePrimitive(TLayer* layer, bool) { return layer->Get_CH(); }

void TPrimitiveCH::InsertRecord() {
  TPrimitive::InsertRecord();
  SetIntField(CHtype, 0);
  SetIntField(CHNDfirstInfo, 0);
  SetIntField(CHNDlastInfo, 0);
  SetIntField(CHnumPnts, 0);
  Table().field(CHPGinfo).setBytes(std::string(sizeof(neighbours_), '\0'));
}

void TPrimitiveCH::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing()) {
    if (neighboursChanged_) {
      std::string bytes(sizeof(neighbours_), '\0');
      std::memcpy(bytes.data(), neighbours_.data(), bytes.size());
      Table().field(CHPGinfo).setBytes(std::move(bytes));
      neighboursChanged_ = false;
    }
    if (pointsChanged_ && points_) Field_WriteBlob(Table().field(CHpoints), points_.get());
    if (infosChanged_ && infos_) Field_WriteBlob(Table().field(CHpointsInfos), infos_.get());
    pointsChanged_ = infosChanged_ = false;
  }
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveCH::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  points_.reset();
  infos_.reset();
  pointsChanged_ = infosChanged_ = false;
  neighboursLoaded_ = neighboursChanged_ = false;
}

void TPrimitiveCH::Points_Load() {
  points_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(TUPoint)), 0);
  Field_ReadBlob(Table().field(CHpoints), points_.get());
}

void TPrimitiveCH::PointsInfos_Load() {
  infos_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(std::int32_t)), 0);
  Field_ReadBlob(Table().field(CHpointsInfos), infos_.get());
  const auto state = Table().state();
  if (state == db::DataSetState::Edit || state == db::DataSetState::Insert) {
    // While editing the infos follow the point count: new entries are 0, surplus ones go.
    const int old = infos_->Count();
    const int n = Get_PointsCount();
    infos_->Set_Count(n);
    if (n > old) std::memset(infos_->Get_ItemPtr(old), 0, sizeof(std::int32_t) * (n - old));
  }
}

void TPrimitiveCH::Set_PointsCount(int n) {
  CheckCount(n);
  if (!points_) Points_Load();
  SetIntField(CHnumPnts, n);
  points_->Set_Count(n);
  pointsChanged_ = true;
}

TUPoint TPrimitiveCH::Get_Points(int i) {
  if (!points_) Points_Load();
  TUPoint p;
  points_->Get_Item(i, &p);
  return p;
}

void TPrimitiveCH::Set_Points(int i, TUPoint point) {
  if (!points_) Points_Load();
  points_->Set_Item(i, &point);
  pointsChanged_ = true;
}

TUPoint* TPrimitiveCH::Get_PointsPtr() {
  if (!points_) Points_Load();
  return static_cast<TUPoint*>(points_->Memory());
}

int TPrimitiveCH::Get_PointsInfos(int i) {
  if (!infos_) PointsInfos_Load();
  std::int32_t v;
  infos_->Get_Item(i, &v);
  return v;
}

void TPrimitiveCH::Set_PointsInfos(int i, int value) {
  if (!infos_) PointsInfos_Load();
  const std::int32_t v = value;
  infos_->Set_Item(i, &v);
  infosChanged_ = true;
}

std::int32_t* TPrimitiveCH::Get_PointsInfosPtr() {
  if (!infos_) PointsInfos_Load();
  return static_cast<std::int32_t*>(infos_->Memory());
}

void TPrimitiveCH::LoadNeighbours() {
  if (neighboursLoaded_) return;
  const std::string bytes = Table().field(CHPGinfo).asBytes();
  neighbours_.fill({0, 0});
  std::memcpy(neighbours_.data(), bytes.data(), std::min(bytes.size(), sizeof(neighbours_)));
  neighboursLoaded_ = true;
}

TNeighbourPGs TPrimitiveCH::Get_ChainPGneighbours(int i) {
  LoadNeighbours();
  return neighbours_.at(static_cast<std::size_t>(i));
}

void TPrimitiveCH::Set_ChainPGneighbours(int i, TNeighbourPGs neighbours) {
  LoadNeighbours();
  neighbours_.at(static_cast<std::size_t>(i)) = neighbours;
  neighboursChanged_ = true;
}

double TPrimitiveCH::Get_ChainLenght() {
  const TUPoint* p = Get_PointsPtr();
  const int n = std::min(Get_PointsCount(), points_->Count());
  double length = 0;
  for (int i = 1; i < n; ++i) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return length;
}
