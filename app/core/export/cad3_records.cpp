// The record steps of the CAD3 instance of the export engine: only polygons with a property record
// are written, under their cadastral identifier in text.
#include <optional>
#include <string>

#include "app/core/export/plain_records.h"
#include "formatbank/cad3_writer.h"

using formatbank::TCAD3Writer;
using Cad3Engine = CCommonExport<TCAD3Writer>;

template <>
bool Cad3Engine::ExportPoint(TPrimitive& prim, RunningMaxima&) {
  return PlainPoint(prim);
}
template <>
bool Cad3Engine::ExportLine(TPrimitive& prim, RunningMaxima&) {
  return PlainLine(prim);
}
template <>
bool Cad3Engine::ExportSign(TPrimitive& prim, RunningMaxima&) {
  return PlainSign(prim);
}

template <>
bool Cad3Engine::ExportContour(TPrimitive& prim, RunningMaxima&) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  const std::string id = CadastralIdOf(pg.Get_Info());
  if (id.empty()) return false;
  const std::vector<int> chains = ChainInfos(pg);
  const TUPoint at = pg.Get_Pos();
  this->PutCONTUR(pg.Get_PGType(), id, at.x - OriginX, at.y - OriginY, chains.data(), static_cast<int>(chains.size()));
  Record(ExportedCadContours, pg);
  return true;
}

template <>
bool Cad3Engine::ExportText(TPrimitive& prim, RunningMaxima&) {
  return PlainText(prim, std::string("0"));
}

template <>
void Cad3Engine::ExportContourControl(TPrimitive& prim) {
  NumberedControl(static_cast<TPrimitivePG&>(prim), [this](int info) -> std::optional<std::string> {
    std::string id = CadastralIdOf(info);
    if (id.empty()) return std::nullopt;
    return id;
  });
}

template class CCommonExport<TCAD3Writer>;
