// CDocManager: the switchboard between the open map document, its views and the main frame. It
// owns the current document and the list of views (which it does not own), knows the frame, and
// turns the events its documents tell it into the hooks of the views and of the frame. The program
// has one.
#pragma once

#include <memory>
#include <vector>

#include "app/core/document/document_listener.h"
#include "utils/progress_scope.h"

class CDocFrameBase;
class CDocViewBase;
class CMapDocument;
class CPostCodeClf;
class QObject;

class CDocManager : public DocumentListener, public ProgressScopeListener {
public:
  CDocManager();
  ~CDocManager() override;
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  // A new, empty document of the program's class.
  virtual std::unique_ptr<CMapDocument> CreateDocument() = 0;

  void SetFrame(CDocFrameBase* frame) { Frame = frame; }
  bool IsDocumentOpen() const;
  // Closes the current document by force, makes a new one current and initialises it; a failed
  // initialisation leaves no document and passes its EMapDocument on. The new document is not open.
  CMapDocument* NewDocument();
  bool SetFrameDocument(CMapDocument* document, bool force);
  // False when a view or the document refuses (without force) or the frame refuses.
  bool CloseDocument(bool force);

  // A view registered while a long run lasts keeps what it shows until the run ends, as the others.
  void AddView(CDocViewBase* view);
  // Takes the view out of the list and tells the frame; a view not in the list changes nothing.
  void RemoveView(CDocViewBase* view);
  void NotifyCurrentLayerChanged() override;
  void UpdateViews();
  void UpdateMapViews();
  // Every paint of a map view ends with the echo the document's report services draw.
  void FireServicesPaint();
  void NotifyRedaction(int state) override;
  void NotifyLayerCleared() override;
  // While a long run lasts the views keep what they show: the updates and data changes asked of
  // them meanwhile are held, and given once each, after the views were told that the run ended.
  // A long run holds the frame's commands too.
  void NotifyLongRun(bool running) override;
  // An operation that shows its progress holds the views as a long run does, and gives them back
  // once the events run after it: the command that ran it redraws its views on its way out, and
  // the next step of the command may show a progress of its own.
  void ProgressBegins() override;
  void ProgressEnds() override;
  // Whether the views are held, by a long run or a progress.
  bool InLongRun() const { return viewHolds_ > 0; }
  void NotifyDataChanged(int code);
  // The application was activated or deactivated.
  void AppActivate(bool activated);
  // The active map view; when none is active the last one registered is activated; null when
  // there is no map view.
  CDocViewBase* GetActiveMapView();
  bool IsCommandActive() const;
  void StopLocators();
  // Asks every view that draws to stop; true when one did (its paint is still on the stack).
  bool StopPainting();
  // A view's paint begins and ends. A paint lets events through, and a close by force may come
  // among them: the document and the windows of its painting views are freed only once no paint
  // is on the stack (FreeClosed), since the paint goes on drawing them until it unwinds.
  void PaintBegins() { ++paints_; }
  void PaintEnds();
  bool InPaint() const { return paints_ > 0; }
  // Frees what a close during a paint left; nothing while a paint is on the stack.
  void FreeClosed();

  std::unique_ptr<CMapDocument> Document;
  std::vector<CDocViewBase*> Views;
  CDocFrameBase* Frame = nullptr;
  std::unique_ptr<CPostCodeClf> PostCodes;

private:
  void UpdateViewsOfKind(bool mapViewsOnly);
  // The views' updates and data changes wait while a long run lasts or a progress shows.
  bool HoldsRequests() const;
  void GiveHeldRequests();
  void HoldViews();
  // The last hold given back: the held requests, then each view, then whatever failed first.
  void ReleaseViews();
  void ReleaseAfterProgress();

  int longRuns_ = 0;
  // The long runs and the progress, each once, that hold the views.
  int viewHolds_ = 0;
  bool progressHolds_ = false;
  // The release after a progress waits for the events; it goes with the manager.
  std::unique_ptr<QObject> releases_;
  ProgressScopeListener* previousListener_ = nullptr;
  int paints_ = 0;
  // Documents closed by force while a view painted them, whole until the paint unwound.
  std::vector<std::unique_ptr<CMapDocument>> closed_;
  // What the views were asked during a long run: an update of all, of the map views, data changes.
  bool heldUpdate_ = false, heldMapUpdate_ = false;
  std::vector<int> heldData_;
};
