// TPrimitivePG: the polygon table "PG.db" (table kind 3). A polygon stores no points: its outline
// is built from the ring of chains that bound it, and it refers to its surrounding polygon and to
// the polygons nested directly in it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layerstore/blob_array.h"
#include "layerstore/primitive.h"

class TPrimitiveCH;

namespace pg_field {
inline constexpr int PGx = 12, PGy = 13, PGarea = 14, PGfullArea = 15, PGtype = 16,
                     PGsurrPGinfo = 17, PGnumNested = 18, PGNested = 19, PGnumChains = 20,
                     PGChains = 21;
}

class TPrimitivePG : public TPrimitive {
public:
  TPrimitivePG(TTableOwner* layer, bool spatial);
  ~TPrimitivePG() override;

  static TPrimitivePG* New(TTableOwner* layer, bool spatial) {
    return new TPrimitivePG(layer, spatial);
  }
  static void Delete(TPrimitivePG*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "PG.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Polygon; }
  void PostRecord(bool post, bool popUndo) override;
  void DoBeforeScroll() override;

  TUPoint Get_Pos() { return {FloatField(pg_field::PGx), FloatField(pg_field::PGy)}; }
  void Set_Pos(TUPoint p);
  double Get_Area() { return FloatField(pg_field::PGarea); }
  // Stores the area and tells the map that holds the layer.
  void Set_Area(double area);
  double Get_FullArea() { return FloatField(pg_field::PGfullArea); }
  void Set_FullArea(double area) { SetFloatField(pg_field::PGfullArea, area); }
  int Get_PGType() { return IntField(pg_field::PGtype); }
  void Set_PGType(int type) { SetIntField(pg_field::PGtype, type); }
  int Get_SurroundPG() { return IntField(pg_field::PGsurrPGinfo); }
  void Set_SurroundPG(int info) { SetIntField(pg_field::PGsurrPGinfo, info); }

  int Get_NestedPGsCount() { return IntField(pg_field::PGnumNested); }
  void Set_NestedPGsCount(int n);
  int Get_NestedPGs(int i);
  void Set_NestedPGs(int i, int info);
  std::int32_t* Get_NestedPGsPtr();
  int Get_ChainsCount() { return IntField(pg_field::PGnumChains); }
  void Set_ChainsCount(int n);
  int Get_Chains(int i);
  void Set_Chains(int i, int info);
  void Set_ChainsList(const std::int32_t* chains, int n) { chains_.Assign(chains, n); }
  std::int32_t* Get_ChainsPtr();
  bool Get_IsFormed() { return Get_ChainsCount() > 0; }
  bool Get_IsSimple() { return Get_NestedPGsCount() == 0; }

  int Get_PolygonPointsCount();
  TUPoint Get_PolygonPoints(int i);
  TUPoint* Get_PolygonPointsPtr();
  int Get_SurroundPolygonPointsCount();
  TUPoint Get_SurroundPolygonPoints(int i);
  TUPoint* Get_SurroundPolygonPointsPtr();
  int Get_NestedPolygonPointsCount(int n);
  TUPoint Get_NestedPolygonPoints(int n, int i);
  TUPoint* Get_NestedPolygonPointsPtr(int n);
  int Get_PolyPolygonPointsCount();
  TUPoint* Get_PolyPolygonPointsPtr();
  int Get_PolyPolygonPointsVppCount();
  std::int32_t* Get_PolyPolygonPointsVppPtr();

  void PolygonPoints_Load();
  void PolyPolygon_Load();

private:
  std::vector<TUPoint>& Outline();
  // The polygon cursor on the polygon with that Info; null / 12289 when it is missing.
  TPrimitivePG* FindOther(int info);
  TPrimitivePG& OtherPolygon(int info);
  TPrimitiveCH& ChainCursor();

  std::unique_ptr<TPrimitiveCH> chainCursor_;
  std::unique_ptr<TPrimitivePG> polygonCursor_;
  TBlobArray<std::int32_t> nested_{*this, pg_field::PGNested, pg_field::PGnumNested};
  TBlobArray<std::int32_t> chains_{*this, pg_field::PGChains, pg_field::PGnumChains};
  bool outlineLoaded_ = false;
  std::vector<TUPoint> outline_;
  bool polyLoaded_ = false;
  std::vector<TUPoint> poly_;
  std::vector<std::int32_t> rings_;
};
