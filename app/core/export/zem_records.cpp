// The record steps of the ZEM and CAD1 instances of the export engine: polygons carry their
// property's packed number (999000000 for those without an identifier, the Info in the forest
// plan); other polygons are not written.
#include <optional>

#include "app/core/export/plain_records.h"
#include "formatbank/cad1_writer.h"
#include "formatbank/zem_writer.h"

using formatbank::TCAD1Writer;
using formatbank::TZemWriter;

namespace {

// The number every polygon without an identifier is written with.
constexpr int kNoIdentifierNumber = 999000000;

}  // namespace

template <class W>
bool CCommonExport<W>::PackedContour(TPrimitive& prim) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  const int info = pg.Get_Info();
  std::optional<std::int64_t> number;
  ExportedList* list = &ExportedCadContours;
  if (pg.Get_PGType() == export_rules::kNoIdentifierType) {
    number = kNoIdentifierNumber;
  } else if (number = PropertyNumberOf(info, Traits::kNumberDigits); !number && InForestLayer()) {
    number = info;
    list = &ExportedForestContours;
  }
  if (!number) return false;
  const std::vector<int> chains = ChainInfos(pg);
  const TUPoint at = pg.Get_Pos();
  this->PutCONTUR(pg.Get_PGType(), static_cast<int>(*number), at.x - OriginX, at.y - OriginY, chains.data(),
                  static_cast<int>(chains.size()));
  Record(*list, pg);
  return true;
}

template <class W>
void CCommonExport<W>::PackedControl(TPrimitive& prim) {
  auto& pg = static_cast<TPrimitivePG&>(prim);
  if (InForestLayer()) {
    NumberedControl(pg, [](int info) { return std::optional<int>(info); });
    return;
  }
  // Every polygon without an identifier has the same number: none can be told apart.
  if (pg.Get_PGType() == export_rules::kNoIdentifierType) return;
  NumberedControl(pg, [this](int info) -> std::optional<int> {
    const std::optional<std::int64_t> number = PropertyNumberOf(info, Traits::kNumberDigits);
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
  });
}

template <>
bool CCommonExport<TZemWriter>::ExportPoint(TPrimitive& prim, RunningMaxima&) {
  return PlainPoint(prim);
}
template <>
bool CCommonExport<TZemWriter>::ExportLine(TPrimitive& prim, RunningMaxima&) {
  return PlainLine(prim);
}
template <>
bool CCommonExport<TZemWriter>::ExportSign(TPrimitive& prim, RunningMaxima&) {
  return PlainSign(prim);
}
template <>
bool CCommonExport<TZemWriter>::ExportContour(TPrimitive& prim, RunningMaxima&) {
  return PackedContour(prim);
}
template <>
bool CCommonExport<TZemWriter>::ExportText(TPrimitive& prim, RunningMaxima&) {
  return PlainText(prim, 0);
}
template <>
void CCommonExport<TZemWriter>::ExportContourControl(TPrimitive& prim) {
  PackedControl(prim);
}

template <>
bool CCommonExport<TCAD1Writer>::ExportPoint(TPrimitive& prim, RunningMaxima&) {
  return PlainPoint(prim);
}
template <>
bool CCommonExport<TCAD1Writer>::ExportLine(TPrimitive& prim, RunningMaxima&) {
  return PlainLine(prim);
}
template <>
bool CCommonExport<TCAD1Writer>::ExportSign(TPrimitive& prim, RunningMaxima&) {
  return PlainSign(prim);
}
template <>
bool CCommonExport<TCAD1Writer>::ExportContour(TPrimitive& prim, RunningMaxima&) {
  return PackedContour(prim);
}
template <>
bool CCommonExport<TCAD1Writer>::ExportText(TPrimitive& prim, RunningMaxima&) {
  return PlainText(prim, 0);
}
template <>
void CCommonExport<TCAD1Writer>::ExportContourControl(TPrimitive& prim) {
  PackedControl(prim);
}

template class CCommonExport<TZemWriter>;
template class CCommonExport<TCAD1Writer>;
