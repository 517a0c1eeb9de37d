// TPrimitiveGS: the geodetic-point table "GS.db" (table kind 6): a point with height, symbol and
// height classes and a list of visible points. Its quad is the stored one.
#pragma once

#include <cstdint>
#include <memory>

#include "layerstore/blob_array.h"
#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

// One visible-point entry as stored: a 32-bit value directly followed by a double.
#pragma pack(push, 1)
struct TVisiblePointInfo {
  std::int32_t Info;
  double Value;
};
#pragma pack(pop)
static_assert(sizeof(TVisiblePointInfo) == 12);

namespace gs_field {
inline constexpr int GSx = 12, GSy = 13, GSh = 14, GSclass = 15, GShclass = 16, GSnumVisPnts = 17,
                     GSvisPoints = 18;
}

class TPrimitiveGS : public TPrimitive {
public:
  TPrimitiveGS(TTableOwner* layer, bool spatial);
  ~TPrimitiveGS() override;

  static TPrimitiveGS* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveGS(layer, spatial);
  }
  static void Delete(TPrimitiveGS*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "GS.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::GeoPoint; }
  void PostRecord(bool post, bool popUndo) override;
  void DoBeforeScroll() override;

  TUPoint Get_Pos() { return {FloatField(gs_field::GSx), FloatField(gs_field::GSy)}; }
  void Set_Pos(TUPoint p);
  double Get_Height() { return FloatField(gs_field::GSh); }
  void Set_Height(double h) { SetFloatField(gs_field::GSh, h); }
  int Get_SBClass() { return IntField(gs_field::GSclass); }
  void Set_SBClass(int cls) { SetIntField(gs_field::GSclass, cls); }
  int Get_HeightClass() { return IntField(gs_field::GShclass); }
  void Set_HeightClass(int cls) { SetIntField(gs_field::GShclass, cls); }
  int Get_VisiblePointsCount() { return IntField(gs_field::GSnumVisPnts); }
  void Set_VisiblePointsCount(int n);
  TVisiblePointInfo Get_VisiblePoints(int i);
  void Set_VisiblePoints(int i, const TVisiblePointInfo& v);
  TVisiblePointInfo* Get_VisiblePointsPtr();

  void GetExtent(TLocalArray<PlanePnt_st, 0>& points);
  void GetExtent(unsigned cls, const TUPoint& p, TLocalArray<PlanePnt_st, 0>& points, bool scaled);

private:
  TBlobArray<TVisiblePointInfo> points_{*this, gs_field::GSvisPoints, gs_field::GSnumVisPnts};
};
