// TPrimitiveCH: the chain table "CH.db" (table kind 1): polylines with a type, the nodes at their
// ends, their points with one value per point, and the polygons on their two sides per polygon
// type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "layerstore/blob_array.h"
#include "layerstore/primitive.h"

// The polygons on the left and on the right of a chain (looking from its first point to its last).
struct TNeighbourPGs {
  std::int32_t Left;
  std::int32_t Right;
};
static_assert(sizeof(TNeighbourPGs) == 8);

namespace ch_field {
inline constexpr int CHtype = 12, CHNDfirstInfo = 13, CHNDlastInfo = 14, CHnumPnts = 15,
                     CHpoints = 16, CHpointsInfos = 17, CHPGinfo = 18;
}

class TPrimitiveCH : public TPrimitive {
public:
  TPrimitiveCH(TTableOwner* layer, bool spatial);
  ~TPrimitiveCH() override;

  static TPrimitiveCH* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveCH(layer, spatial);
  }
  static void Delete(TPrimitiveCH*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "CH.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Chain; }
  void InsertRecord() override;
  void PostRecord(bool post, bool popUndo) override;
  void DoBeforeScroll() override;

  int Get_ChainType() { return IntField(ch_field::CHtype); }
  void Set_ChainType(int type) { SetIntField(ch_field::CHtype, type); }
  int Get_FirstPointNode() { return IntField(ch_field::CHNDfirstInfo); }
  void Set_FirstPointNode(int info) { SetIntField(ch_field::CHNDfirstInfo, info); }
  int Get_LastPointNode() { return IntField(ch_field::CHNDlastInfo); }
  void Set_LastPointNode(int info) { SetIntField(ch_field::CHNDlastInfo, info); }

  int Get_PointsCount() { return IntField(ch_field::CHnumPnts); }
  void Set_PointsCount(int n);
  TUPoint Get_Points(int i);
  void Set_Points(int i, TUPoint point);
  TUPoint* Get_PointsPtr();
  // The points as far as the blob holds them, copied once.
  void CopyPoints(std::vector<TUPoint>& into) { points_.CopyTo(into); }
  int Get_PointsInfos(int i);
  void Set_PointsInfos(int i, int value);
  std::int32_t* Get_PointsInfosPtr();
  TNeighbourPGs Get_ChainPGneighbours(int i);
  void Set_ChainPGneighbours(int i, TNeighbourPGs neighbours);
  double Get_ChainLenght();

private:
  void LoadNeighbours();

  std::array<TNeighbourPGs, 6> neighbours_{};
  bool neighboursLoaded_ = false;
  bool neighboursChanged_ = false;
  TBlobArray<TUPoint> points_{*this, ch_field::CHpoints, ch_field::CHnumPnts};
  TBlobArray<std::int32_t> infos_{*this, ch_field::CHpointsInfos, ch_field::CHnumPnts};
};
