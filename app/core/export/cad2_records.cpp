// The record steps of the CAD2 instance of the export engine: polygons with a property record
// carry its packed number, those with a regulation contour the contour's number, both in 64 bits;
// other polygons are not written.
#include <optional>
#include <string>

#include "app/core/export/plain_records.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_conturi.h"
#include "formatbank/cad2_writer.h"

using formatbank::TCAD2Writer;
using Cad2Engine = CCommonExport<TCAD2Writer>;
using Traits2 = ExportTraits<TCAD2Writer>;

namespace {

// The number of the polygon's regulation contour, none without one; a number that does not fit
// is refused, naming the contour.
std::optional<std::int64_t> RegNumberOf(CSDRegulacia* regulation, int info) {
  std::int32_t id = 0;
  TSDRegConturiData c;
  if (!regulation || !regulation->Conturi().GetConturByGrId(info, id, c)) return std::nullopt;
  return export_rules::WrittenRegContourNumber(c.regnum, c.regkv, c.regpar, c.regnn, Traits2::kRegNumberDigits);
}

}  // namespace

template <>
bool Cad2Engine::ExportPoint(TPrimitive& prim, RunningMaxima&) {
  return PlainPoint(prim);
}
template <>
bool Cad2Engine::ExportLine(TPrimitive& prim, RunningMaxima&) {
  return PlainLine(prim);
}
template <>
bool Cad2Engine::ExportSign(TPrimitive& prim, RunningMaxima&) {
  return PlainSign(prim);
}

template <>
bool Cad2Engine::ExportContour(TPrimitive& prim, RunningMaxima&) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  const int info = pg.Get_Info();
  ExportedList* list = &ExportedCadContours;
  std::optional<std::int64_t> number = PropertyNumberOf(info, Traits2::kNumberDigits);
  if (!number) {
    number = RegNumberOf(RegulationSD, info);
    list = &ExportedRegContours;
  }
  if (!number) return false;
  const std::vector<int> chains = ChainInfos(pg);
  const TUPoint at = pg.Get_Pos();
  this->PutCONTUR(pg.Get_PGType(), *number, at.x - OriginX, at.y - OriginY, chains.data(),
                  static_cast<int>(chains.size()));
  Record(*list, pg);
  return true;
}

template <>
bool Cad2Engine::ExportText(TPrimitive& prim, RunningMaxima&) {
  return PlainText(prim, std::int64_t{0});
}

template <>
void Cad2Engine::ExportContourControl(TPrimitive& prim) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  // Related polygons are named from the register of the polygon's own record.
  const auto property = [this](int info) { return PropertyNumberOf(info, Traits2::kNumberDigits); };
  if (property(pg.Get_Info())) {
    NumberedControl(pg, property);
    return;
  }
  NumberedControl(pg, [this](int info) { return RegNumberOf(RegulationSD, info); });
}

template class CCommonExport<TCAD2Writer>;
