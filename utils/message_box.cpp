// Message boxes: the presenter put in place, else the window system's box that a widget library
// installed, else the diagnostic output (command-line tools, start-up checks, the data engines'
// own processes).
#include "utils/message_box.h"

#include <iostream>
#include <utility>

#include "utils/message_box_window.h"

namespace MessageBoxes {

namespace {

// The button a box without a window answers: the default one of its set.
int DefaultAnswer(int flags) {
  switch (flags & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
    case MB_YESNOALL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

Presenter& Current() {
  static Presenter presenter;
  return presenter;
}

Presenter& Installed() {
  static Presenter box;
  return box;
}

}  // namespace

int Show(const std::string& text, const std::string& caption, int flags) {
  if (const Presenter& presenter = Current()) return presenter(text, caption, flags);
  return ShowWithoutPresenter(text, caption, flags);
}

int ShowWithoutPresenter(const std::string& text, const std::string& caption, int flags) {
  if (const Presenter& box = Installed()) return box(text, caption, flags);
  return WriteToDiagnostics(text, caption, flags);
}

Presenter SetPresenter(Presenter presenter) { return std::exchange(Current(), std::move(presenter)); }

void InstallWindowBox(Presenter box) { Installed() = std::move(box); }

int WriteToDiagnostics(const std::string& text, const std::string& caption, int flags) {
  std::cerr << caption << ": " << text << std::endl;
  return DefaultAnswer(flags);
}

}  // namespace MessageBoxes
