// CImportReports: the problems an import of the line-record formats (Q97, KOR, KPT, RGO) finds,
// told to the run's error sink at the place its reader has come to.
#pragma once

#include <string>

#include "formatbank/base_reader.h"
#include "formatbank/error_mngr_base.h"

class CImportReports {
public:
  static constexpr int kWarning = 1, kError = 2;

  CImportReports(formatbank::TErrorMngrBase2* errors, const formatbank::TBaseReader& reader)
      : errors_(errors), reader_(reader) {}

  void Graph(int layer, const std::string& text, int severity = kError) const {
    if (errors_) errors_->AddGraphError(reader_.CurrentLine(), reader_.CurrentColumn(), layer, text, severity);
  }
  void Sem(const std::string& text, int severity = kError) const {
    if (errors_) errors_->AddSemError(reader_.CurrentLine(), reader_.CurrentColumn(), 0, text, severity);
  }
  // True for 0; otherwise the engine's refusal is reported against the layer by its text.
  bool Generated(int result, int layer) const;

private:
  formatbank::TErrorMngrBase2* errors_;
  const formatbank::TBaseReader& reader_;
};
