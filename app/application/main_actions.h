// The main window's commands as data: each action's name, caption, hint and shortcut, and the rule
// by which it is enabled. Whether an action is enabled is one function of what the window knows
// when the application goes idle, so that it can be checked without a window.
#pragma once

#include <span>
#include <string_view>

// What the enabling reads.
struct MainWindowState {
  bool mapOpen = false;          // O
  bool hasCurrentLayer = false;  // L
  bool inRedaction = false;      // R: the current layer is in redaction
  bool cadastreLayer = false;    // K: the current layer's semantic database is the cadastre's
  bool hasChildWindows = false;
  bool suspended = false;  // a long operation runs: no command may start
};

enum class EnableRule {
  kAlways,
  kMapOpen,        // O
  kMapIdle,        // B: O and L and not R
  kMapNotIdle,     // O and not B
  kRedaction,      // O and L and R
  kMapWithLayer,   // O and L
  kCadastreLayer,  // O and L and K
  kChildWindows,
};

struct MainActionInfo {
  std::string_view name;
  std::string_view caption;
  std::string_view hint;  // the short part, "|", the long part; either may be missing
  std::string_view shortcut;
  EnableRule rule;
};

std::span<const MainActionInfo> MainActions();
// The action of that name; null when there is none.
const MainActionInfo* FindMainAction(std::string_view name);

bool IsEnabled(EnableRule rule, const MainWindowState& state);

// The parts of a hint: the tool tip before "|", the status text after it; a hint without "|" is both.
std::string_view HintShortPart(std::string_view hint);
std::string_view HintLongPart(std::string_view hint);
