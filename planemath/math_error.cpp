// The geometry library's string table and the raising of its numbered errors.
#include "planemath/math_error.h"

#include <string>

#include "utils/exception.h"
#include "utils/string_tables.h"

namespace planemath {
namespace {

const stringtables::Table kTable = {
    {0, "MATH (Mathematics utilities)"},
    {kErrUndocumented, "MATH: недокументирана грешка"},
};
const stringtables::Registration kRegistration(kTable);

}  // namespace

void RaiseError(int code) {
  if (const auto found = stringtables::Find(code)) throw Exception(found->text, code);
  throw Exception(kTable.at(kErrUndocumented) + " " + std::to_string(code), code);
}

void RaiseError(int code, const char* message) { throw Exception(message, code); }

}  // namespace planemath
