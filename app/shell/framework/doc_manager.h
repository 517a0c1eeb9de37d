// CDocManager: the switchboard between the open map document, its views and the main frame. It
// owns the current document and the list of views (which it does not own), knows the frame, and
// turns the events its documents tell it into the hooks of the views and of the frame. The program
// has one.
#pragma once

#include <memory>
#include <vector>

#include "app/shell/document/document_listener.h"

class CDocFrameBase;
class CDocViewBase;
class CMapDocument;
class CPostCodeClf;

class CDocManager : public DocumentListener {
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
  void NotifyLongRun(bool running) override;
  bool InLongRun() const { return longRuns_ > 0; }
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

  std::unique_ptr<CMapDocument> Document;
  std::vector<CDocViewBase*> Views;
  CDocFrameBase* Frame = nullptr;
  std::unique_ptr<CPostCodeClf> PostCodes;

private:
  void UpdateViewsOfKind(bool mapViewsOnly);

  int longRuns_ = 0;
  // What the views were asked during a long run: an update of all, of the map views, data changes.
  bool heldUpdate_ = false, heldMapUpdate_ = false;
  std::vector<int> heldData_;
};
