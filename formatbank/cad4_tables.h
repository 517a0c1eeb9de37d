// The twenty-one tables of a CAD4 file in table order: the structures the reader expects and the
// writer declares.
#pragma once

#include <span>

#include "formatbank/cad_tables.h"

namespace formatbank {

enum Cad4Table {
  cad4POZEMLIMOTI,
  cad4PRAVA,
  cad4PERSONS,
  cad4SGRADI,
  cad4APARTS,
  cad4ULIC,
  cad4ADDRESS,
  cad4MESTNOSTI,
  cad4ZAPOVEDI,
  cad4IZDATELI,
  cad4HISTORY,
  cad4SERVITUTI,
  cad4OGRPIMO,
  cad4DOCS,
  cad4GORIMOTI,
  cad4PODOTDELI,
  cad4REGCONTURI,
  cad4PRIMESTA,
  cad4OTREGDANE,
  cad4KATEGORIA,
  cad4IMOTKATEG
};

inline constexpr int kCad4TableCount = 21;

std::span<const CadTableDef> Cad4Tables();

}  // namespace formatbank
