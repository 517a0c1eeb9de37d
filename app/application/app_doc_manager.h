// _CAppDocManager: the document manager of this program, whose documents are _CAppMapDocument.
#pragma once

#include "app/core/document/doc_manager.h"

class CConfig;

class _CAppDocManager : public CDocManager {
public:
  explicit _CAppDocManager(CConfig& config) : config_(config) {}
  std::unique_ptr<CMapDocument> CreateDocument() override;

private:
  CConfig& config_;
};
