// CDocFrameBase: what the document manager and the views ask of the main window: to take a new
// document (or none), to merge view menus, to choose the display filter and the current layer, to
// show coordinates, counts, progress and status texts, and to keep the views menu. The bases do
// nothing; the main window implements them.
#pragma once

#include <string>

class CDocViewBase;
class CMapDocument;
class QWidget;
class TProgressMngrBase;
class TToolbarDock;

class CDocFrameBase {
public:
  CDocFrameBase() = default;
  virtual ~CDocFrameBase() = default;
  CDocFrameBase(const CDocFrameBase&) = delete;
  CDocFrameBase& operator=(const CDocFrameBase&) = delete;

  // False when the frame refuses the change (the user cancelled the question of an open redaction).
  virtual bool SetDocument(CMapDocument* document, bool force) {
    Document = document;
    return true;
  }
  // A view's menu and the toolbars of its docks (each may be null) go into the frame while the view
  // is active, and back when it is left.
  virtual void MergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left,
                              const TToolbarDock* right, const TToolbarDock* bottom) {}
  virtual void UnmergeViewMenus(QWidget* menu, const TToolbarDock* top, const TToolbarDock* left,
                                const TToolbarDock* right, const TToolbarDock* bottom) {}
  virtual void SelectActiveFilter(bool notify) {}
  virtual bool SelectLayer(int lid) { return false; }
  virtual void ShowWorldCoords(double x, double y, bool clear) {}
  virtual void ShowDeviceCoords(int x, int y, bool clear) {}
  virtual void ShowSelectedCount(int count) {}
  virtual void SetProgress(int position) {}
  virtual void StepProgress() {}
  virtual void ShowStatusText(const std::string& text) {}
  virtual TProgressMngrBase* GetProgress() { return nullptr; }
  virtual void EnableFrameActions(bool enable) {}
  virtual void EnableControls(bool enable) {}
  virtual void AddViewMenuItem(CDocViewBase* view, int number) {}
  virtual void RemoveViewMenuItem(CDocViewBase* view, int index) {}
  // Frees now the windows of the views of the document that goes, also those closed before whose
  // deletion waits for the event loop: they would still run against the freed document. A window
  // whose paint is on the stack is hidden instead, and freed by FreeClosedWindows.
  virtual void DestroyViewWindows() {}
  // Frees the windows DestroyViewWindows left to their paints: false while one still paints.
  virtual bool FreeClosedWindows() { return true; }
  // The document manager's FreeClosed runs from the event loop, once the paint now ending unwound.
  virtual void ScheduleFreeClosed() {}
  virtual void CheckViewMenuItem(CDocViewBase* view) {}
  // The active map view, or a new one made, registered and shown; null when there can be none.
  virtual CDocViewBase* ActiveOrNewMapView() { return nullptr; }
  // A new map view, made, registered and shown; null when there can be none.
  virtual CDocViewBase* OpenNewMapView() { return nullptr; }
  // The semantic-data view of the current layer, found or made and shown; null when there is none.
  virtual CDocViewBase* OpenSDView() { return nullptr; }

  CMapDocument* Document = nullptr;
};

// Disables the frame's controls for its lifetime; a failure to enable them again is swallowed.
class RAII_EnableAllControls {
public:
  explicit RAII_EnableAllControls(CDocFrameBase* frame) : frame_(frame) {
    if (frame_) frame_->EnableControls(false);
  }
  ~RAII_EnableAllControls() {
    try {
      if (frame_) frame_->EnableControls(true);
    } catch (...) {
      // A destructor must not raise; the controls stay as the frame left them.
    }
  }
  RAII_EnableAllControls(const RAII_EnableAllControls&) = delete;
  RAII_EnableAllControls& operator=(const RAII_EnableAllControls&) = delete;

private:
  CDocFrameBase* frame_;
};
