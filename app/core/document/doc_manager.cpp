// The document manager: document life, view list and the broadcasts to views and frame.
#include "app/core/document/doc_manager.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/document_prompts.h"
#include "app/core/document/map_document.h"
#include "app/core/document/map_reports.h"
#include "app/core/semantic/cadastre/post_code_clf.h"
#include "app/core/semantic/cadastre/sd_clf.h"

CDocManager::CDocManager()
    : PostCodes(std::make_unique<CPostCodeClf>(CSDClf::ProgramClfFolder())), releases_(std::make_unique<QObject>()) {
  previousListener_ = TProgressScope::SetListener(this);
}

CDocManager::~CDocManager() {
  // A manager made after this one keeps the listening.
  if (ProgressScopeListener* current = TProgressScope::SetListener(previousListener_); current != this)
    TProgressScope::SetListener(current);
}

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

bool CDocManager::SetFrameDocument(CMapDocument* document, bool force) {
  return Frame ? Frame->SetDocument(document, force) : true;
}

bool CDocManager::CloseDocument(bool force) {
  FreeClosed();
  if (!Document) return true;
  // A command running on a map view refuses the close before any window goes: the view that runs
  // it says so as it refuses.
  if (!force)
    for (CDocViewBase* view : std::vector<CDocViewBase*>(Views))
      if (view->ViewKind == CDocViewBase::kMapView && view->IsCommandActive()) {
        view->Close();
        return false;
      }
  // A view that closes removes itself from the list.
  const std::vector<CDocViewBase*> views = Views;
  for (auto it = views.rbegin(); it != views.rend(); ++it) (*it)->Close();
  if ((!force && !Views.empty()) || !Document->CanClose()) return false;
  if (!SetFrameDocument(nullptr, force)) return false;
  // A view that refused a forced close leaves the frame's lists too.
  while (!Views.empty()) RemoveView(Views.back());
  if (Frame) Frame->DestroyViewWindows();
  if (Document->Opened()) {
    try {
      Document->SaveAttributes();
    } catch (const EMapDocument& e) {
      Document->Prompter().ShowError(ErrorText(e, "Грешка при запис на атрибутите на кртата: "));
    }
  }
  if (InPaint())
    closed_.push_back(std::move(Document));
  else
    Document.reset();
  return true;
}

void CDocManager::PaintEnds() {
  if (--paints_ == 0 && !closed_.empty() && Frame) Frame->ScheduleFreeClosed();
}

void CDocManager::FreeClosed() {
  if (InPaint() || (Frame && !Frame->FreeClosedWindows())) return;
  // The windows first: their views still name the document.
  closed_.clear();
}

void CDocManager::AddView(CDocViewBase* view) {
  Views.push_back(view);
  if (InLongRun()) view->LongRunChanged(true);
}

void CDocManager::RemoveView(CDocViewBase* view) {
  const auto it = std::find(Views.begin(), Views.end(), view);
  if (it == Views.end()) return;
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
  if (HoldsRequests()) {
    heldUpdate_ = true;
    return;
  }
  UpdateViewsOfKind(false);
}

void CDocManager::UpdateMapViews() {
  if (HoldsRequests()) {
    heldMapUpdate_ = true;
    return;
  }
  UpdateViewsOfKind(true);
}

void CDocManager::UpdateViewsOfKind(bool mapViewsOnly) {
  RAII_EnableAllControls guard(Frame);
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views))
    if (!mapViewsOnly || view->ViewKind == CDocViewBase::kMapView) view->UpdateView();
}

void CDocManager::NotifyLongRun(bool running) {
  // The frame's commands wait for the run, however many progresses of its own start and end.
  if (running) {
    if (longRuns_++ == 0 && Frame) Frame->EnableControls(false);
    HoldViews();
    return;
  }
  if (longRuns_ == 0) return;
  --longRuns_;
  std::exception_ptr failure;
  try {
    ReleaseViews();
  } catch (...) {
    failure = std::current_exception();
  }
  if (longRuns_ == 0 && Frame) Frame->EnableControls(true);
  if (failure) std::rethrow_exception(failure);
}

void CDocManager::ProgressBegins() {
  if (std::exchange(progressHolds_, true)) return;
  HoldViews();
}

void CDocManager::ProgressEnds() {
  // What the views were asked meanwhile reaches them when the operation ends, as its command
  // expects; their pictures, still held, are drawn once when the events run.
  if (longRuns_ == 0) {
    try {
      GiveHeldRequests();
    } catch (const std::exception& e) {
      ShowErrorBox(e, kSeverityError);
    }
  }
  QTimer::singleShot(0, releases_.get(), [this] { ReleaseAfterProgress(); });
}

bool CDocManager::HoldsRequests() const { return longRuns_ > 0 || (progressHolds_ && TProgressScope::Active()); }

void CDocManager::GiveHeldRequests() {
  const bool update = std::exchange(heldUpdate_, false), mapUpdate = std::exchange(heldMapUpdate_, false);
  const std::vector<int> data = std::exchange(heldData_, {});
  if (update || mapUpdate) UpdateViewsOfKind(!update);
  for (const int code : data) NotifyDataChanged(code);
}

void CDocManager::ReleaseAfterProgress() {
  if (TProgressScope::Active() || !std::exchange(progressHolds_, false)) return;
  // The operation is over: a view that cannot be drawn says so, the operation's result stands.
  try {
    ReleaseViews();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void CDocManager::HoldViews() {
  if (viewHolds_++ > 0) return;
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->LongRunChanged(true);
}

void CDocManager::ReleaseViews() {
  if (viewHolds_ == 0 || --viewHolds_ > 0) return;
  // The held requests go first, while the views still keep their pictures: with the changes of
  // the run itself, each view refreshes once when it is told that the run ended. Every view is
  // told, whatever failed before it; the first failure goes on after.
  std::exception_ptr failure;
  const auto step = [&failure](const auto& run) {
    try {
      run();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  step([this] { GiveHeldRequests(); });
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) step([view] { view->LongRunChanged(false); });
  if (failure) std::rethrow_exception(failure);
}

void CDocManager::FireServicesPaint() {
  if (IsDocumentOpen() && Document->Reports) Document->Reports->PaintOverlay();
}

void CDocManager::NotifyRedaction(int state) {
  RAII_EnableAllControls guard(Frame);
  for (CDocViewBase* view : std::vector<CDocViewBase*>(Views)) view->RedactionChanged(state);
}

void CDocManager::NotifyDataChanged(int code) {
  if (HoldsRequests()) {
    if (std::find(heldData_.begin(), heldData_.end(), code) == heldData_.end()) heldData_.push_back(code);
    return;
  }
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
  for (CDocViewBase* view : Views) painting = view->StopPainting() || painting;
  return painting;
}

void CDocManager::StopLocators() {
  for (CDocViewBase* view : Views)
    if (view->ViewKind == CDocViewBase::kMapView) view->StopLocators();
}
