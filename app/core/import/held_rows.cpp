#include "app/core/import/held_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "layerstore/day_number.h"
#include "layerstore/layer.h"
#include "platform/db/query.h"
#include "utils/cp1251.h"

namespace {

// A record of a second delivery is the one held when it lies where that one lies, to a micrometre.
constexpr double kHeldEps = 1e-6;

bool Anything(db::DataSet&) { return true; }

// Two rotations that differ by whole turns point the same way: a file's angle of a full turn is
// the row's 0.
bool SameTurn(double a, double b) {
  constexpr double kTurn = 6.283185307179586;
  const double apart = std::fmod(std::fabs(a - b), kTurn);
  return std::min(apart, kTurn - apart) <= kHeldEps;
}

}  // namespace

int CHeldRows::Find(TLayer* layer, const char* table, const std::string& columns, const std::string& where,
                    const Values& values, TUPoint at, TUPoint key, TDateTime birth, TDateTime death,
                    const std::function<bool(db::DataSet&)>& same) {
  if (!layer) return 0;
  const std::shared_ptr<db::Database>& database = layer->Get_Database();
  const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(v)); };
  const auto [held, first] = Held.try_emplace({layer->LID, table});
  Rows& known = held->second;
  if (first) {
    db::Query largest(database, std::string("SELECT MAX(Info) FROM ") + table);
    largest.open();
    if (largest.first() && !largest.field(0).isNull()) known.UpTo = largest.field(0).asInt();
    const bool chain = std::string(table) == "CH";
    const std::string x = chain ? "XMin" : std::string(table) + "x", y = chain ? "YMin" : std::string(table) + "y";
    db::Query places(database, "SELECT " + x + ", " + y + " FROM " + table + " WHERE Info <= :held");
    places.param("held") = known.UpTo;
    places.open();
    for (bool row = places.first(); row; row = places.next())
      known.Cells.insert({cell(places.field(0).asFloat()), cell(places.field(1).asFloat())});
  }
  if (known.UpTo == 0) return 0;
  bool near = false;
  for (const double x : {key.x - kHeldEps, key.x + kHeldEps})
    for (const double y : {key.y - kHeldEps, key.y + kHeldEps}) near = near || known.Cells.count({cell(x), cell(y)});
  if (!near) return 0;
  db::Query rows(database, "SELECT Info" + columns + " FROM " + table + " WHERE Info <= :held AND DeathDate = :death" +
                               (birth == formatbank::kNullDate ? "" : " AND BirthDate = :birth") + " AND " + where);
  rows.param("held") = known.UpTo;
  rows.param("death") = death == formatbank::kNullDate ? day_number::kAlive : day_number::FromDate(death.value);
  if (birth != formatbank::kNullDate) rows.param("birth") = day_number::FromDate(birth.value);
  rows.param("x") = at.x;
  rows.param("y") = at.y;
  rows.param("eps") = kHeldEps;
  for (const auto& [name, value] : values) rows.param(name) = value;
  rows.open();
  for (bool row = rows.first(); row; row = rows.next())
    if (same(rows)) return static_cast<int>(rows.field(0).asInt());
  return 0;
}

int CHeldRows::Chain(TLayer* layer, int code, int chainType, const std::vector<PlanePnt_st>& vertices, TDateTime birth,
                     TDateTime death) {
  if (vertices.empty()) return 0;
  // The vertices as the chain's row keeps them: pairs of doubles.
  const auto sameVertices = [&](const std::string& stored, bool reversed) {
    if (stored.size() != vertices.size() * sizeof(PlanePnt_st)) return false;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      PlanePnt_st p;
      std::memcpy(&p, stored.data() + i * sizeof p, sizeof p);
      const PlanePnt_st& q = vertices[reversed ? vertices.size() - 1 - i : i];
      if (std::fabs(p.x - q.x) > kHeldEps || std::fabs(p.y - q.y) > kHeldEps) return false;
    }
    return true;
  };
  TUPoint corner{vertices.front().x, vertices.front().y};
  for (const PlanePnt_st& v : vertices) corner = {std::min(corner.x, v.x), std::min(corner.y, v.y)};
  return Find(layer, "CH", ", CHpoints",
              "UserIndex = :code AND CHtype = :type AND XMin <= :x + :eps AND XMax >= :x - :eps"
              " AND YMin <= :y + :eps AND YMax >= :y - :eps",
              {{"code", code}, {"type", chainType}}, vertices.front(), corner, birth, death, [&](db::DataSet& row) {
                const std::string stored = row.field(1).asString();
                return sameVertices(stored, false) || sameVertices(stored, true);
              });
}

int CHeldRows::Point(TLayer* layer, int code, TUPoint at, TDateTime birth, TDateTime death, const PointLook* look) {
  const std::string where = "UserIndex = :code AND ABS(GSx - :x) <= :eps AND ABS(GSy - :y) <= :eps";
  if (!look) return Find(layer, "GS", "", where, {{"code", code}}, at, at, birth, death, Anything);
  return Find(layer, "GS", "", where + " AND ABS(GSh - :h) <= :eps AND GSclass = :class AND GShclass = :hclass",
              {{"code", code}, {"h", look->Height}, {"class", look->SymbolClass}, {"hclass", look->HeightClass}}, at,
              at, birth, death, Anything);
}

int CHeldRows::Sign(TLayer* layer, int code, TUPoint at, double rotation, TDateTime birth, TDateTime death) {
  return Find(layer, "SB", ", SBrot", "UserIndex = :code AND ABS(SBx - :x) <= :eps AND ABS(SBy - :y) <= :eps",
              {{"code", code}}, at, at, birth, death,
              [&](db::DataSet& row) { return SameTurn(row.field(1).asFloat(), rotation); });
}

int CHeldRows::Text(TLayer* layer, const std::string& text, TUPoint at, double rotation, TDateTime birth,
                    TDateTime death) {
  const std::string written = cp1251::encode(text);
  return Find(layer, "TX", ", TXtext, TXrot", "TXconObjType = 0 AND ABS(TXx - :x) <= :eps AND ABS(TXy - :y) <= :eps",
              {}, at, at, birth, death, [&](db::DataSet& row) {
                return row.field(1).asString() == written && SameTurn(row.field(2).asFloat(), rotation);
              });
}

int CHeldRows::Polygon(TLayer* layer, int userIndex, int type, TUPoint at, TDateTime birth, TDateTime death) {
  return Find(layer, "PG", "",
              "UserIndex = :code AND PGtype = :type AND ABS(PGx - :x) <= :eps AND ABS(PGy - :y) <= :eps",
              {{"code", userIndex}, {"type", type}}, at, at, birth, death, Anything);
}
