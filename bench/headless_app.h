// The drawing benchmarks draw into images and show no window: on a machine without a display they
// take Qt's off-screen platform, so that they run as they are.
#pragma once

#include <QtGlobal>

inline void UseOffscreenWithoutDisplay() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
