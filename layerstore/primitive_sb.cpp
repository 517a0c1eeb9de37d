// TPrimitiveSB: symbol rows and their extents through the map's drawer.
#include "layerstore/primitive_sb.h"

#include "layerstore/extent_drawer.h"
#include "layerstore/table_owner.h"

using namespace sb_field;

// Stores symbol rows and works out their extents, which depend on the class's drawing style and
// not on stored geometry. Get_QuadWindow collects the extent points of the current row through the
// map's drawer and reduces them to a quad. The longer GetExtent takes its values as arguments, so
// it also serves a symbol that is not stored.
void TPrimitiveSB::Delete(TPrimitiveSB*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveSB::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"SBx", FieldType::Float},
                               {"SBy", FieldType::Float},
                               {"SBrot", FieldType::Float},
                               {"SBalign", FieldType::SmallInt}});
  return fields;
}

void TPrimitiveSB::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveSB::CreatePrimitive(TTableOwner* layer, bool) { return layer->Get_Kind(4); }

void TPrimitiveSB::Set_Pos(TUPoint p) {
  SetFloatField(SBx, p.x);
  SetFloatField(SBy, p.y);
}

void TPrimitiveSB::GetExtent(TLocalArray<PlanePnt_st, 0>& points) {
  GetExtent(static_cast<unsigned>(Get_UserIndex()), Get_Pos(), Get_Rot(),
            static_cast<unsigned char>(Get_Align()), points, true);
}

void TPrimitiveSB::GetExtent(unsigned cls, const TUPoint& p, double rot, unsigned char align,
                             TLocalArray<PlanePnt_st, 0>& points, bool scaled) {
  // The callback captures nothing and gets its inputs through the void pointer. They live on this
  // stack frame, so it must not be called after drawer_extent::Get returns.
  struct Args {
    TTableOwner* layer;
    int cls;
    int align;
    TUPoint p;
    double rot;
  } args{&Owner(), static_cast<int>(cls), align, p, rot};
  drawer_extent::Get(
      Owner().Drawing, p, scaled, true,
      [](void* c, TExtentDrawer& d, TBundles* b, double f, TLocalArray<PlanePnt_st, 0>& out) {
        const auto& a = *static_cast<Args*>(c);
        // The class number is turned into a view index for kind 4, symbols, before the drawer sees
        // it.
        d.CalculateSymbolExtentPoints(b, 3, a.layer->Get_ViewIndex(4, a.cls), a.align, f, a.p,
                                      a.rot, out);
      },
      &args, points);
}

TQuadWindow TPrimitiveSB::Get_QuadWindow() {
  TLocalArray<PlanePnt_st, 0> points;
  GetExtent(points);
  return drawer_extent::QuadOf(points);
}
