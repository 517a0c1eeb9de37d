// Reading a primitive cursor for the cadastre database.
#include "app/core/semantic/common/cadastre_primitive.h"

#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"

CadastrePrimitive CadastrePrimitive::Of(TPrimitive* primitive) {
  CadastrePrimitive p;
  p.primitive = primitive;
  if (primitive == nullptr) return p;
  p.kind = primitive->Get_PrimitiveType();
  p.info = primitive->Get_Info();
  p.userIndex = primitive->Get_UserIndex();
  if (auto* polygon = dynamic_cast<TPrimitivePG*>(primitive)) {
    p.polygonType = polygon->Get_PGType();
    p.area = polygon->Get_Area();
  }
  if (auto* point = dynamic_cast<TPrimitiveGS*>(primitive)) p.height = point->Get_Height();
  return p;
}
