// TPrimitiveGS: geodetic-point rows and their visible-point blob, loaded on demand and written at
// post.
#include "layerstore/primitive_gs.h"

#include "layerstore/extent_drawer.h"
#include "layerstore/table_owner.h"
#include "platform/db/table.h"

using namespace gs_field;

// Gives access to one geodetic-point row at a time, with position, height and classes read and
// written directly in the table. The visible points are buffered in points_, saved by PostRecord
// and dropped by DoBeforeScroll. The symbol's extent is not stored here but worked out by the
// drawer through GetExtent.
TPrimitiveGS::TPrimitiveGS(TTableOwner* layer, bool spatial)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName()) {
  // The count field and the blob may disagree in a damaged row: only entries that are there count.
  points_.AfterLoad = [this](TDynArray& points) {
    // Five entries under a count of 3 are cut to 3; three entries under a count of 5 stay three.
    if (points.Count() > Get_VisiblePointsCount()) points.Set_Count(Get_VisiblePointsCount());
  };
}

TPrimitiveGS::~TPrimitiveGS() = default;

void TPrimitiveGS::Delete(TPrimitiveGS*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveGS::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  // The order must match the gs_field constants 12 to 18, which address the fields by position.
  fields.insert(fields.end(), {{"GSx", FieldType::Float},
                               {"GSy", FieldType::Float},
                               {"GSh", FieldType::Float},
                               {"GSclass", FieldType::SmallInt},
                               {"GShclass", FieldType::SmallInt},
                               {"GSnumVisPnts", FieldType::SmallInt},
                               {"GSvisPoints", FieldType::Blob, 0}});
  return fields;
}

void TPrimitiveGS::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveGS::CreatePrimitive(TTableOwner* layer, bool) {
  return layer->Get_Kind(prim_kind::GeoPoint);
}

void TPrimitiveGS::PostRecord(bool post, bool popUndo) {
  // The blob has to be in the row before the base class ends the edit; on a cancel Save gets
  // false.
  points_.Save(post && Get_Editing());
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveGS::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  // The buffer belongs to the row being left, so the next access must load again.
  points_.Reset();
}

void TPrimitiveGS::Set_Pos(TUPoint p) {
  SetFloatField(GSx, p.x);
  SetFloatField(GSy, p.y);
}

void TPrimitiveGS::Set_VisiblePointsCount(int n) { points_.SetCount(n); }
TVisiblePointInfo TPrimitiveGS::Get_VisiblePoints(int i) { return points_.Get(i); }
void TPrimitiveGS::Set_VisiblePoints(int i, const TVisiblePointInfo& v) { points_.Set(i, v); }
TVisiblePointInfo* TPrimitiveGS::Get_VisiblePointsPtr() { return points_.Ptr(); }

void TPrimitiveGS::GetExtent(TLocalArray<PlanePnt_st, 0>& points) {
  // Measures the current row, with its user index as the symbol class.
  GetExtent(static_cast<unsigned>(Get_UserIndex()), Get_Pos(), points, true);
}

void TPrimitiveGS::GetExtent(unsigned cls, const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points,
                             bool scaled) {
  // The callback captures nothing and gets its values through a void pointer. This struct lives on
  // the stack, so the pointer is good only until GetExtent returns.
  struct Args {
    TTableOwner* layer;
    int cls;
    TUPoint p;
  } args{&Owner(), static_cast<int>(cls), p};
  drawer_extent::Get(
      Owner().Drawing, p, scaled, true,
      [](void* c, TExtentDrawer& d, TBundles* b, double f, TLocalArray<PlanePnt_st, 0>& out) {
        const auto& a = *static_cast<Args*>(c);
        // The class number is first turned into the layer's view index for geodetic points, and f
        // is handed on from the drawer helper.
        d.CalculateSymbolExtentPoints(b, 3, a.layer->Get_ViewIndex(prim_kind::GeoPoint, a.cls), 102,
                                      f, a.p, 0, out);
      },
      &args, points);
}
