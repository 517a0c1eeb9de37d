// The window system's message box behind utils/message_box.h. The base units link no widgets: the
// widget library that draws the box (Viewkit) installs it once as it loads. Without it, and in a
// process without a Qt application, a box is written to the diagnostic output.
#pragma once

#include <string>

#include "utils/message_box_presenter.h"

namespace MessageBoxes {

// The box that Show falls back to while no presenter is put in place.
void InstallWindowBox(Presenter box);
// The box Show gives while no presenter is put in place: the installed box, else the diagnostic
// output.
int ShowWithoutPresenter(const std::string& text, const std::string& caption, int flags);
// The box written to the diagnostic output, answered with the default button of its set.
int WriteToDiagnostics(const std::string& text, const std::string& caption, int flags);

}  // namespace MessageBoxes
