// The modal window of a kind once it is up and the active window. A test step that acts on it
// earlier finds no focus in it yet, and its late focus-in can undo what the step did (a list view
// given the focus with no current row makes its first row current). A modal window left inactive
// (another window of the program asked for the activation after it came up) is activated, as the
// user would click it: the step acts once the activation has come.
#pragma once

#include <QApplication>
#include <QWidget>

template <typename W>
W* ActiveModal() {
  auto* modal = dynamic_cast<W*>(QApplication::activeModalWidget());
  if (!modal) return nullptr;
  if (modal->isActiveWindow()) return modal;
  modal->activateWindow();
  return nullptr;
}
