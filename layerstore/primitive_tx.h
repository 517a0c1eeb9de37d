// TPrimitiveTX: the text table "TX.db" (table kind 5) of free texts (primitive type 5) and labels
// (type 0, texts generated from an owner object). One object works in text mode or in label mode;
// the mode joins the row filter, so a search sees only the rows of its mode.
#pragma once

#include <string>

#include "layerstore/primitive.h"
#include "planemath/plane_types.h"

namespace tx_field {
inline constexpr int TXx = 12, TXy = 13, TXrot = 14, TXalign = 15, TXconObjType = 16,
                     TXconObjInfo = 17, TXLBtype = 18, TXlength = 19, TXtext = 20;
}

class TPrimitiveTX : public TPrimitive {
public:
  TPrimitiveTX(TTableOwner* layer, bool spatial) : TPrimitiveTX(layer, spatial, 5) {}
  // Label mode when type is 0, text mode otherwise.
  TPrimitiveTX(TTableOwner* layer, bool spatial, unsigned type);

  static TPrimitiveTX* New(TTableOwner* layer, bool spatial) {
    return new TPrimitiveTX(layer, spatial);
  }
  static TPrimitiveTX* New(TTableOwner* layer, bool spatial, unsigned type) {
    return new TPrimitiveTX(layer, spatial, type);
  }
  static TPrimitive* NewLB(TTableOwner* layer, bool spatial) { return New(layer, spatial, 0); }
  static void Delete(TPrimitiveTX*& p);
  // The fields of the kind table, in their stored order.
  static std::vector<db::FieldDef> Fields();
  static void CreateTable(const char* folder);
  static const char* Get_PrimitiveTableName() { return "TX.db"; }
  // The layer's one text object, switched to text mode / to label mode.
  static TPrimitive* CreatePrimitive(TTableOwner* layer, bool spatial);
  static TPrimitive* CreatePrimitiveLB(TTableOwner* layer, bool spatial);

  int Get_PrimitiveType() const override { return lbMode_ ? prim_kind::Label : prim_kind::Text; }
  int Get_PrimitiveTable() const override { return prim_kind::Text; }
  // A new row is a free text without text until its owner is set.
  void InsertRecord() override;
  TQuadWindow Get_QuadWindow() override;
  void SetFilter() override;
  bool IsAllowed(unsigned userIndex) const override;

  TUPoint Get_Pos() { return {FloatField(tx_field::TXx), FloatField(tx_field::TXy)}; }
  void Set_Pos(TUPoint p);
  double Get_Rot() { return FloatField(tx_field::TXrot); }
  void Set_Rot(double rot) { SetFloatField(tx_field::TXrot, rot); }
  int Get_Align() { return IntField(tx_field::TXalign); }
  void Set_Align(int align) { SetIntField(tx_field::TXalign, align); }
  // UTF-8 here, Windows-1251 in the table.
  std::string Get_Text();
  void Set_Text(const std::string& text);
  int Get_ConObjType() { return IntField(tx_field::TXconObjType); }
  void Set_ConObjType(int type) { SetIntField(tx_field::TXconObjType, type); }
  int Get_ConObjInfo() { return IntField(tx_field::TXconObjInfo); }
  void Set_ConObjInfo(int info) { SetIntField(tx_field::TXconObjInfo, info); }
  int Get_LabelType() { return IntField(tx_field::TXLBtype); }
  void Set_LabelType(int type) { SetIntField(tx_field::TXLBtype, type); }
  bool Get_IsLabel() { return Get_ConObjType() != 0; }
  int Get_TextDecoration() { return Get_Labels(1); }
  void Set_TextDecoration(int d) { Set_Labels(1, d); }
  int Get_LabelUsrIndex();
  void Set_LabelUsrIndex(int userIndex);
  int Get_ConObjUsrIndex();
  void Set_ConObjUsrIndex(int userIndex);
  bool Get_LBMode() const { return lbMode_; }
  void SetLBMode(int mode);

  void GetExtent(TLocalArray<PlanePnt_st, 0>& points);
  void GetExtent(int cls, const TUPoint& p, double rot, unsigned char align,
                 const std::string& text, TLocalArray<PlanePnt_st, 0>& points, bool scaled);

private:
  std::string ModeFilter() const;
  void ApplyMode();
  // The owner accessors exist only for label rows.
  void RequireLabelMode() const;

  bool lbMode_ = false;
  std::string baseFilter_;
};
