// The five tables of a CAD1 file in table order: the structures the reader expects and the
// writer declares.
#pragma once

#include <span>

#include "formatbank/cad_tables.h"

namespace formatbank {

enum Cad1Table { cad1IMOTI, cad1SOBSTVENOST, cad1PERSONS, cad1SGRADI, cad1ULIC };

std::span<const CadTableDef> Cad1Tables();

}  // namespace formatbank
