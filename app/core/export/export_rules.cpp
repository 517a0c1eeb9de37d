#include "app/core/export/export_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "app/core/semantic/cadastre/imot_number.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_pg.h"
#include "planemath/plane_geometry.h"
#include "platform/db/table.h"
#include "utils/exception.h"

namespace export_rules {

double Grads(double radians) {
  const double g = 500.0 - radians * 200.0 / std::numbers::pi;
  return g >= 400.0 ? g - 400.0 : g;
}

double SymbolGrads(double radians, int userIndex, bool rotateArrows) {
  if (rotateArrows && userIndex == kEntranceArrowClass) radians += std::numbers::pi / 2;
  return Grads(radians);
}

std::string MakeContourId(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  std::string id = std::to_string(a) + "." + std::to_string(b);
  if (c != 0 || d != 0) id += "." + std::to_string(c);
  if (d != 0) id += "." + std::to_string(d);
  return id;
}

bool RegContourId(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar, std::string& id) {
  // The import aligns short forms to the right and takes a 0 block or plot for a short form.
  if (regpar == 0) {
    id = std::to_string(regkv);
    return regnum == 0;
  }
  if (regkv == 0) {
    id = "0.0." + std::to_string(regpar);
    return regnum == 0;
  }
  // No plan number is the short form of the block and the plot, as a register's own file writes it.
  id = regnum == 0 ? std::to_string(regkv) + "." + std::to_string(regpar) : MakeContourId(regnum, regkv, regpar, 0);
  return true;
}

int WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

namespace {

bool Fits(std::int64_t number, int digits) {
  std::int64_t limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  return number < limit;
}

}  // namespace

std::optional<std::int64_t> PropertyNumber(std::int32_t district, std::int32_t property, std::int32_t building,
                                           int digits) {
  const std::optional<std::int64_t> number = ImotNumber::PackImotNumber(district, property, building);
  if (!number || !Fits(*number, digits)) return std::nullopt;
  return number;
}

std::int64_t WrittenPropertyNumber(std::int32_t district, std::int32_t property, std::int32_t building, int digits) {
  if (const std::optional<std::int64_t> number = PropertyNumber(district, property, building, digits)) return *number;
  // The part that does not fit is named with its value: a district above the digits' room is as
  // much the cause as a property above 9999.
  constexpr std::int32_t kMaxProperty = 9999, kMaxBuilding = 99;
  std::int64_t districtRoom = 1;
  for (int i = 6; i < digits; ++i) districtRoom *= 10;
  const std::string part = building < 0 || building > kMaxBuilding   ? "сградата " + std::to_string(building)
                           : property < 0 || property > kMaxProperty ? "имотът " + std::to_string(property)
                                                                     : "районът " + std::to_string(district);
  throw Exception("Имотът " + MakeContourId(district, property, building, 0) + " не може да бъде изведен: " + part +
                  " не се побира в номер от " + std::to_string(digits) + " цифри (район до " +
                  std::to_string(districtRoom - 1) + ", имот до 9999, сграда до 99)");
}

std::optional<std::int64_t> RegContourNumber(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar,
                                             std::int32_t regnn, int digits) {
  constexpr std::int32_t kMaxBlock = 9999, kMaxPart = 99;
  if (regnum < 0 || regkv < 0 || regkv > kMaxBlock || regpar < 0 || regpar > kMaxPart || regnn < 0 || regnn > kMaxPart)
    return std::nullopt;
  const std::int64_t number = regnum * std::int64_t{100000000} + regkv * 10000 + regpar * 100 + regnn;
  if (!Fits(number, digits)) return std::nullopt;
  return number;
}

std::int64_t WrittenRegContourNumber(std::int32_t regnum, std::int32_t regkv, std::int32_t regpar, std::int32_t regnn,
                                     int digits) {
  if (const std::optional<std::int64_t> number = RegContourNumber(regnum, regkv, regpar, regnn, digits)) return *number;
  throw Exception("Регулационният контур " + MakeContourId(regnum, regkv, regpar, regnn) +
                  " не може да бъде изведен: номерът му не се побира в " + std::to_string(digits) +
                  " цифри (квартал до 9999, парцел и подномер до 99)");
}

TDateTime OutputBirthDate(const LayerExportFlags* flags, TDateTime date) {
  return flags && flags->Mode == kProjectOutput ? 0 : date;
}

TDateTime OutputDeathDate(const LayerExportFlags* flags, TDateTime date, TDateTime now) {
  const std::uint8_t mode = flags ? flags->Mode : kNormalOutput;
  if (mode == kProjectOutput) return 0;
  if (mode == kHistoryOutput) return date > now || date == 0 ? now : date;
  return date > now ? 0 : date;
}

TUWindow UniteExtent(const TUWindow& extent, const TUWindow& window, bool integral) {
  const auto v = [integral](double d) { return integral ? std::trunc(d) : d; };
  return {std::min(v(extent.XMin), v(window.XMin)), std::min(v(extent.YMin), v(window.YMin)),
          std::max(v(extent.XMax), v(window.XMax)), std::max(v(extent.YMax), v(window.YMax))};
}

std::int32_t Origin(double coordinate) { return static_cast<std::int32_t>(std::trunc(coordinate)); }

std::string AllDatesFilter(int session) {
  if (session == 0) return "Info>0 AND RID>=0";
  const std::string n = std::to_string(session);
  return "Info>0 AND(RID=-" + n + " OR(RID>=0 AND RID<>" + n + "))";
}

void ShowAllDates(TLayer& layer) {
  const std::string filter = AllDatesFilter(layer.Get_Session());
  for (const int kind : {prim_kind::GeoPoint, prim_kind::Chain, prim_kind::Node, prim_kind::Polygon, prim_kind::Symbol})
    if (TPrimitive* prim = layer.Get_Prim(kind)) {
      prim->Table().setFilter(filter);
      prim->Table().setFiltered(true);
    }
  // Labels are rows of the text table.
  if (TPrimitive* texts = layer.Get_Prim(prim_kind::Text)) {
    texts->Table().setFilter("(TXconObjType = 0) AND (" + filter + ")");
    texts->Table().setFiltered(true);
  }
}

void ResetKindFilters(TLayer& layer) {
  for (const int kind : {prim_kind::Chain, prim_kind::GeoPoint, prim_kind::Label, prim_kind::Node, prim_kind::Polygon,
                         prim_kind::Symbol, prim_kind::Text})
    if (TPrimitive* prim = layer.Get_Prim(kind)) prim->SetFilter();
}

std::optional<double> OutlineArea(TPrimitivePG& pg) {
  if (!pg.Get_IsFormed() || pg.Get_PolygonPointsCount() < 3) return std::nullopt;
  double area = PlnPolyline_cl::NXMU_Area(pg.Get_PolygonPointsCount(), pg.Get_PolygonPointsPtr());
  for (int i = 0, n = pg.Get_NestedPGsCount(); i < n; ++i)
    area -= PlnPolyline_cl::NXMU_Area(pg.Get_NestedPolygonPointsCount(i), pg.Get_NestedPolygonPointsPtr(i));
  if (!(area > 0)) return std::nullopt;
  return area;
}

std::optional<std::string> DictionaryClash(const char* kind, const TSDRechnikData& first,
                                           const TSDRechnikData& second) {
  const auto full = [](const TSDRechnikData& e) { return e.prefix.empty() ? e.name : e.prefix + " " + e.name; };
  const std::string code = std::string(kind) + " с код " + std::to_string(second.code) + ": ";
  if (first.name != second.name)
    return code + "името \"" + second.name + "\" не е изведено, кодът е на \"" + first.name + "\"";
  if (first.prefix != second.prefix)
    return code + "представката \"" + second.prefix + "\" на \"" + second.name + "\" не е изведена, кодът е на \"" +
           full(first) + "\"";
  return std::nullopt;
}

std::string WarnedTable(const std::string& text, const std::string& written) {
  static constexpr std::string_view kTable = "Таблица ";
  if (!text.starts_with(kTable)) return written;
  const std::size_t end = text.find(',', kTable.size());
  if (end == std::string::npos || end == kTable.size()) return written;
  return text.substr(kTable.size(), end - kTable.size());
}

}  // namespace export_rules
