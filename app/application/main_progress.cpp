// The status-bar gauge as the progress of long operations.
#include "app/application/main_progress.h"

#include <QCoreApplication>

// Offers the status-bar gauge as progress that holds the window's controls once, from the first
// Show until Hide; repeating either does nothing.
void CMainFormProgressImpl::Show() {
  if (shown_) return;
  shown_.emplace();
  window_.EnableControls(false);
}

void CMainFormProgressImpl::Hide() {
  if (!shown_) return;
  shown_.reset();
  window_.EnableControls(true);
}

void CMainFormProgressImpl::SetInterval(int minimum, int maximum) { window_.SetProgressRange(minimum, maximum); }

int CMainFormProgressImpl::SetProgress(int position) {
  window_.SetProgress(position);
  // Lets a click on the stop button arrive, so that the next IsStopped can report it.
  QCoreApplication::processEvents();
  return position;
}

bool CMainFormProgressImpl::IsStopped() { return window_.TakeStopRequest(); }

void CMainFormProgressImpl::Pulse() { QCoreApplication::processEvents(); }
