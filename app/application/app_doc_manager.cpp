// The program's documents.
#include "app/application/app_doc_manager.h"

#include "app/application/app_map_document.h"

std::unique_ptr<CMapDocument> _CAppDocManager::CreateDocument() {
  return std::make_unique<_CAppMapDocument>(config_, this);
}
