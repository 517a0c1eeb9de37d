// The function that shows a message box, alone, for the box's header and the window system's
// below it.
#pragma once

#include <functional>
#include <string>

namespace MessageBoxes {

// Shows a box of utils/message_box.h's flags and returns the button pressed.
using Presenter = std::function<int(const std::string& text, const std::string& caption, int flags)>;

}  // namespace MessageBoxes
