// CMainFormProgressImpl: the main window's status-bar gauge offered to long operations as their
// progress. Showing it suspends the window's commands and views, so that no command starts inside
// another while the operation lets window messages run.
#pragma once

#include "formkit/progress_mngr_base.h"

class TMainWnd;

class CMainFormProgressImpl final : public TProgressMngrBase {
public:
  explicit CMainFormProgressImpl(TMainWnd& window) : window_(window) {}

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
  TMainWnd& window_;
};
