// TPrimitiveIX: the image table "IX.db" (table kind 8): pictures and embedded objects placed on the
// map, each an opaque data block with its type, size, placement and display size.
#pragma once

#include <cstdint>
#include <vector>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

namespace ix_field {
inline constexpr int IXx = 12, IXy = 13, IXrot = 14, IXalign = 15, IXwitdh = 16, IXheight = 17,
                     IXtype = 18, IXsize = 19, IXdata = 20;
}

class TPrimitiveIX : public TPrimitive {
public:
  TPrimitiveIX(TTableOwner* layer, bool spatial)
      : TPrimitive(layer, spatial, Get_PrimitiveTableName(), QuadSource::Computed) {}

  static TPrimitiveIX* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveIX(layer, spatial);
  }
  static void Delete(TPrimitiveIX*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "IX.db"; }
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return prim_kind::Image; }
  void InsertRecord() override;
  void PostRecord(bool post, bool popUndo) override;
  TQuadWindow Get_QuadWindow() override;
  void DoBeforeScroll() override;

  TUPoint Get_Pos() { return {FloatField(ix_field::IXx), FloatField(ix_field::IXy)}; }
  void Set_Pos(TUPoint p);
  double Get_Rot() { return FloatField(ix_field::IXrot); }
  void Set_Rot(double rot) { SetFloatField(ix_field::IXrot, rot); }
  int Get_Align() { return IntField(ix_field::IXalign); }
  void Set_Align(int align) { SetIntField(ix_field::IXalign, align); }
  int Get_Width() { return IntField(ix_field::IXwitdh); }
  void Set_Width(int width) { SetIntField(ix_field::IXwitdh, width); }
  int Get_Height() { return IntField(ix_field::IXheight); }
  void Set_Height(int height) { SetIntField(ix_field::IXheight, height); }
  int Get_IXtype() { return IntField(ix_field::IXtype); }
  void Set_IXtype(int type);
  int Get_IXsize();
  void* Get_IXdata();
  void Set_IXdata(const void* data, int size);
  // Changes the data of the image with that Info in its own update group (when none is open);
  // a missing image changes nothing, and a failure is taken back and dropped.
  void Set_IXdata(unsigned info, const void* data, unsigned long size);
  void IXdata_Load();

  void GetExtent(TLocalArray<PlanePnt_st, 0>& points);
  void GetExtent(int width, int height, const TUPoint& p, double rot, int align,
                 TLocalArray<PlanePnt_st, 0>& points);

private:
  std::vector<std::uint8_t> data_;
  bool loaded_ = false;
  bool changed_ = false;
};
