// The table of primitive kinds: for each primitive type 0 to 8 the functions that create its table
// in a layer folder, name that table and give a kind object. The layer creates, commits, rolls back
// and measures its kind tables through it, so a kind joins all of that by filling its row.
#pragma once

#include <string>
#include <vector>

#include "layerstore/primitive.h"

class TTableOwner;

struct TPrimitiveClass {
  void (*CreateTable)(const char* folder);
  std::vector<db::FieldDef> (*Fields)();  // of the table, in stored order
  const char* (*Get_PrimitiveTableName)();
  TPrimitive* (*CreatePrimitive)(TTableOwner* layer, bool spatial);  // the layer's own object
  TPrimitive* (*New)(TTableOwner* layer, bool spatial);              // a new object the caller owns
};

inline constexpr int kTableKinds = prim_kind::Image;  // table kinds 1 to 8

extern const TPrimitiveClass c_PrimitiveClass[prim_kind::kCount];

// True when the kind of that primitive type is built into the library.
bool HasPrimitiveClass(int type);

// A new kind object for types 1 to 8 with the spatial index active; null for other types.
TPrimitive* CreatePrimitive(unsigned type, TTableOwner* layer);

// "Верига", "Възел" ... for types 0 to 8; "" for any other code.
std::string Get_PrimitiveName(unsigned type);
