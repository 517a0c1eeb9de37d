// What the semantic databases' hooks read of a primitive of the map: its kind, Info, polygon type,
// object class, a point's height and a polygon's area, together with the primitive itself for the
// windows that bind to it.
#pragma once

class TPrimitive;

struct CadastrePrimitive {
  // Polygon types of the cadastre layers.
  static constexpr int kBuilding = 1, kLand = 2, kDistrict = 3, kWithoutNumber = 4;

  int kind = -1;  // prim_kind code of the layer database
  int info = 0;
  int polygonType = 0;  // polygons only
  int userIndex = 0;
  double height = 0;  // geodetic points only
  double area = 0;    // polygons only, as the layer measures it
  TPrimitive* primitive = nullptr;

  // Read from the current row of a layer's primitive cursor.
  static CadastrePrimitive Of(TPrimitive* primitive);
};
