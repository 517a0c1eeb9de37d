// The document manager: document life, view list and the broadcasts to views and frame.
#include "app/shell/framework/doc_manager.h"

#include <algorithm>

#include "app/semantic/cadastre/post_code_clf.h"
#include "app/semantic/cadastre/sd_clf.h"
#include "app/shell/document/document_prompts.h"
#include "app/shell/document/map_document.h"
#include "app/shell/document/map_reports.h"
#include "app/shell/framework/doc_frame_base.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/map_document_error.h"

// Holds the current document and passes its events on to the views and the frame. Broadcasts of
// changes run over a copy of the view list, since a view may leave it meanwhile, while queries and
// stop requests walk the list itself. Closing and layer changes go from the end of the list to its
// start, the other broadcasts from the start. View updates and redaction events hold a guard on
// the frame's controls while the views work.
CDocManager::CDocManager() : PostCodes(std::make_unique<CPostCodeClf>(CSDClf::ProgramClfFolder())) {}

CDocManager::~CDocManager() = default;

bool CDocManager::IsDocumentOpen() const { return Document && Document->Opened(); }

CMapDocument* CDocManager::NewDocument() {
  CloseDocument(true);
  Document = CreateDocument();
  try {
    Document->Init();
  } catch (const EMapDocument&) {
    Document.reset();
    throw;
  }
  return Document.get();
}

// Without a frame there is nobody to refuse, so the answer is yes.
bool CDocManager::SetFrameDocument(CMapDocument* document, bool force) {
  return Frame ? Frame->SetDocument(document, force) : true;
}

bool CDocManager::CloseDocument(bool force) {
  if (!Document) return true;
  // A view that closes removes itself from the list.
  const std::vector<CDocViewBase*> views = Views;
  for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->Close();
  // The order is views, document, frame. Without force a single view left in the list counts as a
  // refusal; the document then stays current, while views that have closed by now stay closed.
  if ((!force && !Views.empty()) || !Document->CanClose()) return false;
  if (!SetFrameDocument(nullptr, force)) return false;
  // A view that refused a forced close leaves the frame's lists too.
  while (!Views.empty()) RemoveView(Views.back());
  if (Frame) Frame->DestroyViewWindows();
  if (Document->Opened()) {
    // A failed save of the attributes is shown, and the document closes all the same.
    try {
      Document->SaveAttributes();
    } catch (const EMapDocument& e) {
      Document->Prompter().ShowError(ErrorText(e, "Грешка при запис на атрибутите на кртата: "));
    }
  }
  Document.reset();
  return true;
}

void CDocManager::RemoveView(CDocViewBase* view) {
  const auto it = std::find(Views.begin(), Views.end(), view);
  if (it == Views.end()) return;
  // The position is taken before the erase, because the frame is told the place the view had.
  const int index = static_cast<int>(it - Views.begin());
  Views.erase(it);
  if (Frame) Frame->RemoveViewMenuItem(view, index);
}

void CDocManager::NotifyCurrentLayerChanged() {
  const std::vector<CDocViewBase*> views = Views;
  for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->CurrentLayerChanged();
}

void CDocManager::NotifyLayerCleared() {
  if (Frame) Frame->SelectActiveFilter(true);
}

void CDocManager::UpdateViews() {
  RAII_EnableAllControls guard(Frame);
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->UpdateView();
}

void CDocManager::UpdateMapViews() {
  RAII_EnableAllControls guard(Frame);
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views))
    if (view->ViewKind == CDocViewBase::kMapView) view->UpdateView();
}

void CDocManager::FireServicesPaint() {
  if (IsDocumentOpen() && Document->Reports) Document->Reports->PaintOverlay();
}

void CDocManager::NotifyRedaction(int state) {
  RAII_EnableAllControls guard(Frame);
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->RedactionChanged(state);
}

void CDocManager::NotifyDataChanged(int code) {
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->DataChanged(code);
}

void CDocManager::AppActivate(bool activated) {
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->AppActivate(activated);
}

CDocViewBase* CDocManager::GetActiveMapView() {
  CDocViewBase* last = nullptr;
  for (CDocViewBase* view : Views) {
    if (view->ViewKind != CDocViewBase::kMapView) continue;
    if (view->IsActive()) return view;
    // Remembered in case none is active: with inactive map views A and B in that order, B is
    // activated and returned.
    last = view;
  }
  if (last) last->Activate();
  return last;
}

bool CDocManager::IsCommandActive() const {
  return std::any_of(Views.begin(), Views.end(), [](const CDocViewBase* view) {
    return view->ViewKind == CDocViewBase::kMapView && view->IsCommandActive();
  });
}

bool CDocManager::StopPainting() {
  bool painting = false;
  // The call stands left of the ||, so each view is asked even after an earlier one said yes.
  for (CDocViewBase* view : Views) painting = view->StopPainting() || painting;
  return painting;
}

void CDocManager::StopLocators() {
  for (CDocViewBase* view : Views)
    if (view->ViewKind == CDocViewBase::kMapView) view->StopLocators();
}
