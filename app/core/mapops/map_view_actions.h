// The actions of the application map view as data: name, caption, hints, key, category and the
// rule by which the view enables each one. The enabling is one function of what the view knows
// when it updates its actions, so that it holds without a window.
#pragma once

#include <optional>
#include <span>
#include <string_view>

// What the enabling reads.
struct MapViewState {
  bool controlsEnabled = true;
  bool hasCurrentLayer = false;
  bool inRedaction = false;  // the current layer is in a redaction
  bool busy = false;         // the view paints
  bool hasSelection = false;
  bool hasPrevious = false;  // the view history
  bool hasNext = false;
};

enum class MapViewRule {
  kAlways,            // no rule: available whenever the action list runs
  kEditing,           // controls, layer, redaction, not busy
  kLayer,             // controls, layer
  kLayerNoRedaction,  // kLayer and no redaction
  kDeleteSelected,    // controls, layer, redaction (busy not asked)
  kMoveSelected,      // kLayerNoRedaction and a selection
  kVectorTransform,   // whenever kEditing does not hold
  kCrossLines,        // kLayerNoRedaction and not busy
  kPrevious,
  kNext,
  kViewscale,  // a current layer (its own update then asks that the view is not painting)
};

struct MapViewActionInfo {
  std::string_view name;
  std::string_view caption;
  std::string_view tip;     // the tool tip; the caption when empty
  std::string_view status;  // the status-bar text
  std::string_view shortcut;
  std::string_view category;
  MapViewRule rule;
  bool checkable = false;
  bool checked = false;  // at start
};

std::span<const MapViewActionInfo> MapViewActions();
const MapViewActionInfo* FindMapViewAction(std::string_view name);
// The enabled state the rule gives; none for an action without a rule.
std::optional<bool> MapViewActionEnabled(MapViewRule rule, const MapViewState& state);
