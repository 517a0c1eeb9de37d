// The table of primitive kinds and the kind names, from which a layer makes any kind generically.
#include "layerstore/primitive_class.h"

#include "layerstore/layer_errors.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_rs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/nx_errors.h"

namespace {

// Maps a primitive type number to the functions of its kind, so callers can create tables and
// objects without naming a class. RowOf fills a row from a class's static members, and NewKind
// turns its New into a function returning the base pointer. The lookups below check the type
// before they index the table.
template <class Kind>
TPrimitive* NewKind(TTableOwner* layer, bool spatial) {
  return Kind::New(layer, spatial);
}

template <class Kind>
constexpr TPrimitiveClass RowOf() {
  return {&Kind::CreateTable, &Kind::Fields, &Kind::Get_PrimitiveTableName, &Kind::CreatePrimitive,
          &NewKind<Kind>};
}

}  // namespace

// The type number is the index, so the row order must follow prim_kind, from labels at 0 to images
// at 8.
const TPrimitiveClass c_PrimitiveClass[prim_kind::kCount] = {
    // labels: rows of the text table, through the layer's text object in label mode
    {&TPrimitiveTX::CreateTable, &TPrimitiveTX::Fields, &TPrimitiveTX::Get_PrimitiveTableName,
     &TPrimitiveTX::CreatePrimitiveLB, &TPrimitiveTX::NewLB},
    RowOf<TPrimitiveCH>(),
    RowOf<TPrimitiveND>(),
    RowOf<TPrimitivePG>(),
    RowOf<TPrimitiveSB>(),
    RowOf<TPrimitiveTX>(),
    RowOf<TPrimitiveGS>(),
    RowOf<TPrimitiveRS>(),
    RowOf<TPrimitiveIX>(),
};

bool HasPrimitiveClass(int type) {
  return type >= 0 && type < prim_kind::kCount && c_PrimitiveClass[type].New != nullptr;
}

TPrimitive* CreatePrimitive(unsigned type, TTableOwner* layer) {
  // Type 0 has a row but is refused here. The range test comes before the cast, so a huge unsigned
  // value never turns into a negative index.
  if (type < 1 || type > kTableKinds || !HasPrimitiveClass(static_cast<int>(type))) return nullptr;
  return c_PrimitiveClass[type].New(layer, true);
}

std::string Get_PrimitiveName(unsigned type) {
  if (type > kTableKinds) return {};
  std::string name;
  // Labels have their own text number; the others run on from kKindNameFirst, so type 3 takes
  // kKindNameFirst + 2.
  Nxerrors::LoadResStrEx(type == prim_kind::Label
                             ? layer_error::kLabelName
                             : layer_error::kKindNameFirst + static_cast<int>(type) - 1,
                         name);
  return name;
}
