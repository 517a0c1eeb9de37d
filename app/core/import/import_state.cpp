// The state of an import run, its reports and its stop.
#include "app/core/import/import_state.h"

#include <cstdio>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "formatbank/error_mngr_base.h"
#include "formkit/progress_mngr_base.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"

CImportState::CImportState(TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors, CMapDocument* document,
                           int cadLayerId, TImportFilters* importFilter, bool intersectLines, bool rotateEntranceArrows,
                           bool newMapMode, bool duplicateLinesToAuxiliary)
    : ProgressOfRun(progress),
      Errors(errors),
      Document(document),
      Map(&document->Map),
      CadLayerId(cadLayerId),
      ImportFilter(importFilter),
      IntersectLines(intersectLines),
      RotateEntranceArrows(rotateEntranceArrows),
      NewMapMode(newMapMode),
      DuplicateLinesToAuxiliary(duplicateLinesToAuxiliary) {}

CImportState::~CImportState() = default;

void CImportState::GraphError(int layer, const std::string& text, int severity) {
  Run.ThrowIfBroken();
  if (Errors) Errors->AddGraphError(ReaderLine(), ReaderColumn(), layer, text, severity);
}

void CImportState::SemError(const std::string& text, int severity) { TableError(ReaderTable(), text, severity); }

void CImportState::TableError(const std::string& table, const std::string& text, int severity) {
  Run.ThrowIfBroken();
  if (Errors) Errors->AddTableError(ReaderLine(), table, text, severity);
}

bool CImportState::Generated(int result, int lid) {
  if (result == 0) return true;
  GraphError(lid, Nxerrors::NxErrorMsg(result), kErrorSeverity);
  return false;
}

std::string CImportState::FailureText(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty()) return text;
  const auto* numbered = dynamic_cast<const Exception*>(&e);
  const int code = numbered ? numbered->HelpContext() : 0;
  if (code != 0 && Nxerrors::LoadResStr(code, text)) return text;
  return code != 0 ? "грешка с номер " + std::to_string(code) : std::string("непозната грешка");
}

void CImportState::Progress(const char* message) {
  if (ProgressOfRun) ProgressOfRun->SetMessage(message);
}

bool CImportState::StopRequested() {
  if (ProgressOfRun && ProgressOfRun->IsStopped()) StopRun();
  return RunStopped();
}

CSDBase* CImportState::SemanticOf(int lid) const { return Document->RegisterOf(lid); }

CSDCadaster* CImportState::CadastreOf(int lid) const { return Document->RegisterOf<CSDCadaster>(lid); }

const std::vector<int>& CImportState::Listed(const std::map<int, std::vector<int>>& lists, int lid) {
  static const std::vector<int> kNone;
  const auto found = lists.find(lid);
  return found == lists.end() ? kNone : found->second;
}
