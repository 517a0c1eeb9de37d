// The nineteen tables of a CAD2 file in table order: the structures the reader expects and the
// writer declares.
#pragma once

#include <span>

#include "formatbank/cad_tables.h"

namespace formatbank {

enum Cad2Table {
  cad2IMOTI,
  cad2SOBSTVENOST,
  cad2PERSONS,
  cad2SGRADI,
  cad2ULIC,
  cad2ZEMIMOTI,
  cad2OGRPIMO,
  cad2SERVITUTI,
  cad2MESTNOSTI,
  cad2CADRAJON,
  cad2REGCONTURI,
  cad2CODMER,
  cad2ZAPOVEDI,
  cad2PRIMESTA,
  cad2REGRAJON,
  cad2OTREGDANE,
  cad2SECHENIA,
  cad2KATEGORIA,
  cad2IMOTKATEG
};

inline constexpr int kCad2TableCount = 19;

std::span<const CadTableDef> Cad2Tables();

}  // namespace formatbank
