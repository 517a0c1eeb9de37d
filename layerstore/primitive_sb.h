// TPrimitiveSB: the symbol table "SB.db" (table kind 4): a class symbol at an insertion point with
// rotation and alignment. A symbol has no stored outline: its extent comes from its class's drawing
// style at the view scale, and that extent is its quad in window searches.
#pragma once

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

namespace sb_field {
inline constexpr int SBx = 12, SBy = 13, SBrot = 14, SBalign = 15;
}

class TPrimitiveSB : public TPrimitive {
public:
  TPrimitiveSB(TTableOwner* layer, bool spatial)
      : TPrimitive(layer, spatial, Get_PrimitiveTableName(), QuadSource::Computed) {}

  static TPrimitiveSB* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveSB(layer, spatial);
  }
  static void Delete(TPrimitiveSB*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "SB.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Symbol; }
  TQuadWindow Get_QuadWindow() override;

  TUPoint Get_Pos() { return {FloatField(sb_field::SBx), FloatField(sb_field::SBy)}; }
  void Set_Pos(TUPoint p);
  double Get_Rot() { return FloatField(sb_field::SBrot); }
  void Set_Rot(double rot) { SetFloatField(sb_field::SBrot, rot); }
  int Get_Align() { return IntField(sb_field::SBalign); }
  void Set_Align(int align) { SetIntField(sb_field::SBalign, align); }

  void GetExtent(TLocalArray<PlanePnt_st, 0>& points);
  void GetExtent(unsigned cls, const TUPoint& p, double rot, unsigned char align,
                 TLocalArray<PlanePnt_st, 0>& points, bool scaled);
};
