// Freeing a tool's window from inside one of its own events: a button of the window may be the
// one that stopped the tool, so the window goes once that event has returned.
#pragma once

#include <memory>

#include <QWidget>

template <class W>
void FreeToolWindow(std::unique_ptr<W>& window) {
  if (!window) return;
  window->hide();
  window.release()->deleteLater();
}
