// TPrimitiveCH: chain rows, their point and point-info blobs loaded on demand and written at post,
// and the 48-byte neighbour record.
#include "layerstore/primitive_ch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "layerstore/table_owner.h"
#include "platform/db/table.h"

using namespace ch_field;

// Gives access to one chain row at a time. Plain fields go straight to the table, while points,
// point infos and neighbours are buffered on first use and reach the table in PostRecord.
// DoBeforeScroll drops these buffers so that one row's data is not taken for the next one's.
// Points and infos share CHnumPnts as their count, and the AfterLoad hook fits the infos to it.
TPrimitiveCH::TPrimitiveCH(TTableOwner* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {
  infos_.AfterLoad = [this](TDynArray& infos) {
    const auto state = Table().state();
    // A row that is only being read keeps its infos as stored, so their number may differ from
    // CHnumPnts.
    if (state != db::DataSetState::Edit && state != db::DataSetState::Insert) return;
    // While editing the infos follow the point count: new entries are 0, surplus ones go.
    const int old = infos.Count();
    // With 3 stored infos and 5 points, entries 3 and 4 are added and their 8 bytes cleared.
    const int n = Get_PointsCount();
    infos.Set_Count(n);
    if (n > old) std::memset(infos.Get_ItemPtr(old), 0, sizeof(std::int32_t) * (n - old));
  };
}

TPrimitiveCH::~TPrimitiveCH() = default;

void TPrimitiveCH::Delete(TPrimitiveCH*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveCH::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  // The order must match the ch_field constants 12 to 18, by which the class reaches these fields.
  fields.insert(fields.end(), {{"CHtype", FieldType::SmallInt},
                               {"CHNDfirstInfo", FieldType::Integer},
                               {"CHNDlastInfo", FieldType::Integer},
                               {"CHnumPnts", FieldType::SmallInt},
                               {"CHpoints", FieldType::Blob, 32},
                               {"CHpointsInfos", FieldType::Blob, 0},
                               {"CHPGinfo", FieldType::Bytes, 48}});
  return fields;
}

void TPrimitiveCH::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveCH::CreatePrimitive(TTableOwner* layer, bool) {
  return layer->Get_Kind(prim_kind::Chain);
}

void TPrimitiveCH::InsertRecord() {
  TPrimitive::InsertRecord();
  SetIntField(CHtype, 0);
  SetIntField(CHNDfirstInfo, 0);
  SetIntField(CHNDlastInfo, 0);
  SetIntField(CHnumPnts, 0);
  Table().field(CHPGinfo).setBytes(std::string(sizeof(neighbours_), '\0'));
}

void TPrimitiveCH::PostRecord(bool post, bool popUndo) {
  const bool write = post && Get_Editing();
  if (write && neighboursChanged_) {
    std::string bytes(sizeof(neighbours_), '\0');
    std::memcpy(bytes.data(), neighbours_.data(), bytes.size());
    Table().field(CHPGinfo).setBytes(std::move(bytes));
    neighboursChanged_ = false;
  }
  // Where the points went: a row whose points stay keeps the extent it had.
  const bool moved = write && points_.Changed();
  TUWindow extent{};
  if (moved) {
    // The count field and the blob may disagree, so the smaller number bounds the read: a count of
    // 10 with 8 points held gives 8.
    const int n = std::min(Get_PointsCount(), points_.Items().Count());
    if (n > 0) extent = Transformhelpers::UWindow_OfPoints(Get_PointsPtr(), n);
  }
  // Buffers go into the row before the base class ends the edit.
  points_.Save(write);
  infos_.Save(write);
  TPrimitive::PostRecord(post, popUndo);
  if (moved) Owner().PointsWritten(Get_PrimitiveTable(), extent);
}

void TPrimitiveCH::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  points_.Reset();
  infos_.Reset();
  neighboursLoaded_ = neighboursChanged_ = false;
}

void TPrimitiveCH::Set_PointsCount(int n) { points_.SetCount(n); }
TUPoint TPrimitiveCH::Get_Points(int i) { return points_.Get(i); }
void TPrimitiveCH::Set_Points(int i, TUPoint point) { points_.Set(i, point); }
TUPoint* TPrimitiveCH::Get_PointsPtr() { return points_.Ptr(); }
int TPrimitiveCH::Get_PointsInfos(int i) { return infos_.Get(i); }
void TPrimitiveCH::Set_PointsInfos(int i, int value) { infos_.Set(i, value); }
std::int32_t* TPrimitiveCH::Get_PointsInfosPtr() { return infos_.Ptr(); }

void TPrimitiveCH::LoadNeighbours() {
  // A second load would overwrite pairs that were set but not yet posted.
  if (neighboursLoaded_) return;
  const std::string bytes = Table().field(CHPGinfo).asBytes();
  neighbours_.fill({0, 0});
  // A short field leaves the remaining pairs at 0: 16 bytes fill two of the six.
  std::memcpy(neighbours_.data(), bytes.data(), std::min(bytes.size(), sizeof(neighbours_)));
  neighboursLoaded_ = true;
}

TNeighbourPGs TPrimitiveCH::Get_ChainPGneighbours(int i) {
  LoadNeighbours();
  // An index outside 0 to 5 throws std::out_of_range; a negative one becomes a huge size_t.
  return neighbours_.at(static_cast<std::size_t>(i));
}

void TPrimitiveCH::Set_ChainPGneighbours(int i, TNeighbourPGs neighbours) {
  // Post writes all 48 bytes, so the other five pairs must be loaded first.
  LoadNeighbours();
  neighbours_.at(static_cast<std::size_t>(i)) = neighbours;
  neighboursChanged_ = true;
}

double TPrimitiveCH::Get_ChainLenght() {
  const TUPoint* p = Get_PointsPtr();
  const int n = std::min(Get_PointsCount(), points_.Items().Count());
  double length = 0;
  // Points (0,0), (3,4), (3,10) give 5 + 6 = 11; fewer than two points give 0.
  for (int i = 1; i < n; ++i) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return length;
}
