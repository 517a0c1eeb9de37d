// The twelve tables of a CAD3 file in table order: the structures the reader expects.
#pragma once

#include <span>

#include "formatbank/cad_tables.h"

namespace formatbank {

enum Cad3Table {
  cad3POZEMLIMOTI,
  cad3PRAVA,
  cad3PERSONS,
  cad3SGRADI,
  cad3ULIC,
  cad3MESTNOSTI,
  cad3ZAPODOBR,
  cad3IZDATELI,
  cad3OGRPIMO,
  cad3SERVITUTI,
  cad3CADRAJON,
  cad3APARTS
};

std::span<const CadTableDef> Cad3Tables();

}  // namespace formatbank
