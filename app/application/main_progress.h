// CMainFormProgressImpl: the main window's status-bar gauge offered to long operations as their
// progress. Showing it suspends the window's commands and views, so that no command starts inside
// another while the operation lets window messages run.
#pragma once

#include <optional>

#include "formkit/progress_mngr_base.h"
#include "utils/progress_scope.h"

// What the gauge drives of the main window, which implements it.
class ProgressGaugeSite {
public:
  // Suspends the window's commands and views, or gives them back.
  virtual void EnableControls(bool enable) = 0;
  virtual void SetProgressRange(int minimum, int maximum) = 0;
  virtual void SetProgress(int position) = 0;
  // Whether the user asked for a stop since the last call; the request is taken.
  virtual bool TakeStopRequest() = 0;

protected:
  ~ProgressGaugeSite() = default;
};

class CMainFormProgressImpl final : public TProgressMngrBase {
public:
  explicit CMainFormProgressImpl(ProgressGaugeSite& window) : window_(window) {}

  void Show() override;
  void Hide() override;
  void SetInterval(int minimum, int maximum) override;
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override;
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string&) override {}
  // A stop asked for with the window's stop button, answered once.
  bool IsStopped() override;
  void Pulse() override;

private:
  ProgressGaugeSite& window_;
  // One hold of the window's controls and one progress however often the gauge is shown or hidden.
  std::optional<TProgressScope> shown_;
};
