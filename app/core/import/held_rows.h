// CHeldRows: what the kind tables of a layer held before an import run. A second delivery of a
// file meets those rows instead of making them again: a record alive in the same days, at the same
// place and of the same content is the row held. Each table is looked at once, when the run first
// asks of it: the rows up to its largest Info then are held (what the run makes itself is never
// met), and the metre cells their places lie in spare a query for a record nowhere near one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formatbank/fbank_typedefs.h"
#include "planemath/plane_types.h"
#include "utils/coordinates.h"

class TLayer;
namespace db {
class DataSet;
}

class CHeldRows {
public:
  using TDateTime = formatbank::TDateTime;

  // Each gives the Info of the row held, or 0; a null layer holds nothing. A record without a
  // birth day was born on the day of its import: any day will do.
  int Chain(TLayer* layer, int code, int chainType, const std::vector<PlanePnt_st>& vertices, TDateTime birth,
            TDateTime death);
  // What a point shows besides its place: with it, a point of another height or class is not the
  // one held.
  struct PointLook {
    double Height = 0;
    int SymbolClass = 0;
    int HeightClass = 0;
  };
  int Point(TLayer* layer, int code, TUPoint at, TDateTime birth, TDateTime death, const PointLook* look = nullptr);
  int Sign(TLayer* layer, int code, TUPoint at, double rotation, TDateTime birth, TDateTime death);
  // `text` as the file gives it after the code page conversion; the row keeps it in Windows-1251.
  int Text(TLayer* layer, const std::string& text, TUPoint at, double rotation, TDateTime birth, TDateTime death);
  int Polygon(TLayer* layer, int userIndex, int type, TUPoint at, TDateTime birth, TDateTime death);

private:
  using Values = std::vector<std::pair<const char*, double>>;
  // `where` may name :x, :y (the place `at`), :eps and the values given; `same` looks at the
  // candidate's row (Info and the columns asked for). `key` is the place the row keeps in its
  // first two place columns (of a chain: the corner of its box).
  int Find(TLayer* layer, const char* table, const std::string& columns, const std::string& where, const Values& values,
           TUPoint at, TUPoint key, TDateTime birth, TDateTime death, const std::function<bool(db::DataSet&)>& same);

  struct Rows {
    std::int64_t UpTo = 0;
    std::set<std::pair<std::int64_t, std::int64_t>> Cells;
  };
  std::map<std::pair<int, std::string>, Rows> Held;
};
