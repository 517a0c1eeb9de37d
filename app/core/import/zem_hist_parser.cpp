#include "app/core/import/zem_hist_parser.h"

#include "formkit/progress_mngr_base.h"

namespace zem_prepass {

std::int64_t CadNumberKey(const ZEM_PGCadNum& number) {
  return static_cast<std::int64_t>(number.identm) * 1000000 + static_cast<std::int64_t>(number.identi) * 1000 +
         number.identn;
}

std::uint16_t KindFromDataType(const std::string& dataType) {
  if (dataType.empty()) return kActual;
  switch (dataType.front()) {
    case '1': return kProject;
    case '5':
    case '7':
    case '9': return kHistory;
    default: return kActual;
  }
}

}  // namespace zem_prepass

CZEMHistParser::CZEMHistParser(const std::string& fileName, TProgressMngrBase* progress,
                               formatbank::TErrorMngrBase* errors)
    : TZEMReader(fileName, progress, errors) {}

void CZEMHistParser::PutCONTUR(int, int number, double, double, const int* lines, int count,
                               const std::string& layerName) {
  if (layerName != "CADASTER") return;
  for (int i = 0; i < count; ++i) lineContours_.emplace_back(lines[i], number);
  // A second contour of the number would never be found: its kind is the first one's.
  if (ContourKinds.Find(number) != KindMap::EmptyItem()) {
    repeated_.push_back({number, CurrentLine()});
    return;
  }
  ContourKinds.Add(number, zem_prepass::kActual);
}

void CZEMHistParser::PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int, int, int, int, const std::string&,
                              const std::string&, double, int) {
  NumberToContour.Add({IDENTM, IDENTI, IDENTN}, IDENT);
}

void CZEMHistParser::PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int, int, const std::string&,
                                 const std::string& DATATYPE, bool, formatbank::TDateTime, formatbank::TDateTime,
                                 double, double, const std::string&, const std::string&, int, const std::string&, int) {
  const std::int32_t* contour = NumberToContour.Find({IDENTM, IDENTI, IDENTN});
  if (contour == NumberMap::EmptyItem()) return;
  std::uint16_t* kind = ContourKinds.Find(*contour);
  if (kind != KindMap::EmptyItem()) *kind = zem_prepass::KindFromDataType(DATATYPE);
}

void CZEMHistParser::PostProcess() {
  for (const auto& [line, contour] : lineContours_) {
    const std::uint16_t* kind = ContourKinds.Find(contour);
    if (kind == KindMap::EmptyItem()) continue;
    std::uint16_t* flags = LineKinds.Find(line);
    if (flags == KindMap::EmptyItem())
      LineKinds.Add(line, *kind);
    else
      *flags = static_cast<std::uint16_t>(*flags | *kind);
  }
  finished_ = !(progress_ && progress_->IsStopped());
}
