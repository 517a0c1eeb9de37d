// The window system's message box behind utils/message_box.h. The base units link no widgets: the
// widget library that draws the box (Viewkit) installs it once as it loads. Without it, and in a
// process without a Qt application, a box is written to the diagnostic output.
#pragma once

#include <functional>
#include <string>

namespace MessageBoxes {

// Shows a box and returns the button pressed, as a presenter of utils/message_box.h does; this
// header stands below that one, which shows through it.
using WindowBox = std::function<int(const std::string& text, const std::string& caption, int flags)>;

// The box that Show falls back to while no presenter is put in place.
void InstallWindowBox(WindowBox box);
// The box written to the diagnostic output, answered with the default button of its set.
int WriteToDiagnostics(const std::string& text, const std::string& caption, int flags);

}  // namespace MessageBoxes
