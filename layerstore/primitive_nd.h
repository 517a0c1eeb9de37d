// TPrimitiveND: the node table "ND.db" (table kind 2): the shared end points of chains, each with
// its position and the chains that meet there with their leaving directions.
#pragma once

#include <cstdint>
#include <memory>

#include "layerstore/blob_array.h"
#include "layerstore/primitive.h"

// One chain at a node, as stored: the chain reference, then the direction angle (radians, 0 to
// below 2 pi) of its segment leaving the node, with no gap between them.
#pragma pack(push, 1)
struct TChainInfo {
  std::int32_t Chain;
  double Angle;
};
#pragma pack(pop)
static_assert(sizeof(TChainInfo) == 12);

namespace nd_field {
inline constexpr int NDx = 12, NDy = 13, NDnumCH = 14, NDchains = 15;
}

class TPrimitiveND : public TPrimitive {
public:
  TPrimitiveND(TTableOwner* layer, bool spatial);
  ~TPrimitiveND() override;

  static TPrimitiveND* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveND(layer, spatial);
  }
  static void Delete(TPrimitiveND*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "ND.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Node; }
  void InsertRecord() override;
  void PostRecord(bool post, bool popUndo) override;
  void DoBeforeScroll() override;

  TUPoint Get_Pos();
  // Stores the position and makes the node's quad the integer cell around it.
  void Set_Pos(const TUPoint& p);
  int Get_ChainsCount() { return IntField(nd_field::NDnumCH); }
  void Set_ChainsCount(int n);
  TChainInfo Get_Chains(int i);
  void Set_Chains(int i, const TChainInfo& chain);
  TChainInfo* Get_ChainsPtr();
  // The chains as far as the blob holds them, copied once.
  void CopyChains(std::vector<TChainInfo>& into) { chains_.CopyTo(into); }

private:
  TBlobArray<TChainInfo> chains_{*this, nd_field::NDchains, nd_field::NDnumCH};
};
