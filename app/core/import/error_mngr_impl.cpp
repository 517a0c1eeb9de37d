// The error sink's reports as records of the run's lists.
#include "app/core/import/error_mngr_impl.h"

#include "app/core/import/import_error_lists.h"

namespace {
constexpr int kNoLayer = -1;
}

void CErrorMngrImpl::AddSynError(int line, int column, int code, int severity) {
  lists_.SynErrors.Add(TSynError{line, column, code, severity});
}

void CErrorMngrImpl::AddGraphError(int line, int, int layer, const std::string& text, int severity) {
  lists_.GraphErrors.Add(TGraphError{layer, line, severity, text});
}

void CErrorMngrImpl::AddSemError(int line, int, int, const std::string& text, int severity) {
  lists_.SemErrors.Add(TSemError{{}, line, severity, text});
}

void CErrorMngrImpl::AddTableError(int line, const std::string& table, const std::string& text, int severity) {
  lists_.SemErrors.Add(TSemError{table, line, severity, text});
}

void CErrorMngrImpl::AddFileError(const std::string& message) {
  lists_.GraphErrors.Add(TGraphError{kNoLayer, 0, TImportErrorLists::kError, message});
}
