// The status-bar gauge as the progress of long operations.
#include "app/application/main_progress.h"

#include <QCoreApplication>
#include <utility>

void CMainFormProgressImpl::Show() {
  if (!std::exchange(shown_, true)) window_.EnableControls(false);
}

void CMainFormProgressImpl::Hide() {
  if (std::exchange(shown_, false)) window_.EnableControls(true);
}

void CMainFormProgressImpl::SetInterval(int minimum, int maximum) { window_.SetProgressRange(minimum, maximum); }

int CMainFormProgressImpl::SetProgress(int position) {
  window_.SetProgress(position);
  QCoreApplication::processEvents();
  return position;
}

bool CMainFormProgressImpl::IsStopped() { return window_.TakeStopRequest(); }

void CMainFormProgressImpl::Pulse() { QCoreApplication::processEvents(); }
