// Message boxes of the base services. Flags and button results keep the values of the window
// system's message-box call, which the callers of the system pass on. The box is a Qt dialog; a
// process without a Qt application writes the box to the diagnostic output instead, and tests put
// a presenter of their own in place.
#pragma once

#include <string>

#include "utils/message_box_presenter.h"

namespace MessageBoxes {

// Button sets.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
// Yes, No, No to all, Yes to all: a question asked again for each of many rows.
inline constexpr int MB_YESNOALL = 0x6;
// Icons.
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;

// Buttons pressed.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDYESTOALL = 10;
inline constexpr int IDNOTOALL = 11;

// Shows a box and returns the button pressed.
int Show(const std::string& text, const std::string& caption, int flags);
// Replaces the presenter (an empty one restores the Qt box); returns the previous one.
Presenter SetPresenter(Presenter presenter);

}  // namespace MessageBoxes
