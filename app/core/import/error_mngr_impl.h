// CErrorMngrImpl: the error sink of one import or export run. Every report becomes one record of
// the run's error lists, unchecked and unmerged; the reader caps its own syntax errors per line.
#pragma once

#include "formatbank/error_mngr_base.h"

class TImportErrorLists;

class CErrorMngrImpl : public formatbank::TErrorMngrBase2 {
public:
  explicit CErrorMngrImpl(TImportErrorLists& lists) : lists_(lists) {}
  virtual ~CErrorMngrImpl() = default;

  void AddSynError(int line, int column, int code, int severity) override;
  // The column of a graphic or semantic problem is not kept.
  void AddGraphError(int line, int column, int layer, const std::string& text, int severity) override;
  void AddSemError(int line, int column, int table, const std::string& text, int severity) override;
  void AddTableError(int line, const std::string& table, const std::string& text, int severity) override;
  // A writer's file that could not be saved: a graphic error of no layer, on no line.
  void AddFileError(const std::string& message) override;

private:
  TImportErrorLists& lists_;
};
