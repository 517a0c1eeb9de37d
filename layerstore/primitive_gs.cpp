// TPrimitiveGS: geodetic-point rows and their visible-point blob, loaded on demand and written at
// post.
#include "layerstore/primitive_gs.h"

#include "layerstore/extent_drawer.h"
#include "layerstore/field_blob.h"
#include "layerstore/layer.h"
#include "platform/db/table.h"
#include "utils/dyn_array.h"

using namespace gs_field;

TPrimitiveGS::TPrimitiveGS(TLayer* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {}

TPrimitiveGS::~TPrimitiveGS() = default;

void TPrimitiveGS::Delete(TPrimitiveGS*& p) {
  delete p;
  p = nullptr;
}

void TPrimitiveGS::CreateTable(const char* folder) {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"GSx", FieldType::Float},
                               {"GSy", FieldType::Float},
                               {"GSh", FieldType::Float},
                               {"GSclass", FieldType::SmallInt},
                               {"GShclass", FieldType::SmallInt},
                               {"GSnumVisPnts", FieldType::SmallInt},
                               {"GSvisPoints", FieldType::Blob, 0}});
  CreateKindTable(folder, Get_PrimitiveTableName(), fields, QuadSource::Stored);
}

TPrimitive* TPrimitiveGS::CreatePrimitive(TLayer* layer, bool) { return layer->Get_Kind(6); }

void TPrimitiveGS::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing() && changed_ && points_) Field_WriteBlob(Table().field(GSvisPoints), points_.get());
  changed_ = false;
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveGS::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  points_.reset();
  changed_ = false;
}

void TPrimitiveGS::Set_Pos(TUPoint p) {
  SetFloatField(GSx, p.x);
  SetFloatField(GSy, p.y);
}

void TPrimitiveGS::VisiblePoints_Load() {
  points_ = std::make_unique<TDynArray>(static_cast<int>(sizeof(TVisiblePointInfo)), 0);
  Field_ReadBlob(Table().field(GSvisPoints), points_.get());
  // The count field and the blob may disagree in a damaged row: only entries that are there count.
  if (points_->Count() > Get_VisiblePointsCount()) points_->Set_Count(Get_VisiblePointsCount());
}

void TPrimitiveGS::Set_VisiblePointsCount(int n) {
  CheckCount(n);
  if (!points_) VisiblePoints_Load();
  SetIntField(GSnumVisPnts, n);
  points_->Set_Count(n);
  changed_ = true;
}

TVisiblePointInfo TPrimitiveGS::Get_VisiblePoints(int i) {
  if (!points_) VisiblePoints_Load();
  TVisiblePointInfo v;
  points_->Get_Item(i, &v);
  return v;
}

void TPrimitiveGS::Set_VisiblePoints(int i, const TVisiblePointInfo& v) {
  if (!points_) VisiblePoints_Load();
  points_->Set_Item(i, &v);
  changed_ = true;
}

TVisiblePointInfo* TPrimitiveGS::Get_VisiblePointsPtr() {
  if (!points_) VisiblePoints_Load();
  return static_cast<TVisiblePointInfo*>(points_->Memory());
}

void TPrimitiveGS::GetExtent(TLocalArray<PlanePnt_st, 0>& points) {
  GetExtent(static_cast<unsigned>(Get_UserIndex()), Get_Pos(), points, true);
}

void TPrimitiveGS::GetExtent(unsigned cls, const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points,
                             bool scaled) {
  struct Args {
    TLayer* layer;
    int cls;
    TUPoint p;
  } args{Layer, static_cast<int>(cls), p};
  drawer_extent::Get(
      Layer, p, scaled, true,
      [](void* c, TExtentDrawer& d, TBundles* b, double f, TLocalArray<PlanePnt_st, 0>& out) {
        const auto& a = *static_cast<Args*>(c);
        d.CalculateSymbolExtentPoints(b, 3, a.layer->Get_ViewIndex(6, a.cls), 102, f, a.p, 0, out);
      },
      &args, points);
}
