// The program's views from the registry.
#include "app/application/app_view_creator.h"

#include <QWidget>

#include <algorithm>

#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/shell/shell_windows.h"

namespace {

// The semantic kinds that have a data window.
constexpr int kKindsWithDataWindow[] = {CSDBase::kCadastre, CSDBase::kFloorScheme, CSDBase::kRegulation,
                                        CSDBase::kForestry};

}  // namespace

_CAppViewCreator::_CAppViewCreator(CDocManager& documents, ShellWindows& windows,
                                   std::function<CDocViewBase*(QWidget*)> place)
    : documents_(documents), windows_(windows), place_(std::move(place)) {}

CDocViewBase* _CAppViewCreator::CreateSDView() {
  CMapDocument* document = documents_.Document.get();
  if (!document) return nullptr;
  const int kind = document->GetCurrentSD()->Kind;
  if (std::find(std::begin(kKindsWithDataWindow), std::end(kKindsWithDataWindow), kind) ==
      std::end(kKindsWithDataWindow))
    return nullptr;
  const std::optional<QWidget*> window = windows_.Open(Windows::kSemanticView, *document);
  if (!window || !*window) return nullptr;
  for (CDocViewBase* open : documents_.Views)
    if (dynamic_cast<QWidget*>(open) == *window) return open;
  return place_(*window);
}

CDocViewBase* _CAppViewCreator::CreateMapView() {
  CMapDocument* document = documents_.Document.get();
  if (!document) return nullptr;
  if (!windows_.Has(Windows::kMapView)) {
    if (documents_.Frame) documents_.Frame->ShowStatusText(ShellWindows::MissingText(Windows::kMapView.name));
    return nullptr;
  }
  return place_(*windows_.Open(Windows::kMapView, *document));
}
