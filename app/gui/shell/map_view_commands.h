// What the main window asks of a map view beside the hooks every view has: the redaction of a
// window that the user marks on the map, the picks it lends to dialogs, its selection and its
// drawing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "utils/coordinates.h"

class CSelectedPrims;

class MapViewCommands {
public:
  virtual void BeginRedactionInWindow() = 0;
  // The user gives a window on the map with the prompt; false when the user gave none.
  virtual bool InputWindow(const std::string& prompt, TUWindow& window) = 0;
  // The user places a window of that width and height; its first corner, or none.
  virtual std::optional<TUPoint> InputFixedWindow(const std::string& prompt, double width, double height) = 0;
  // The user points at a primitive of the kind of the current layer whose polygon type is the one
  // given; its Info, or none when the user pointed at nothing.
  virtual std::optional<int> InputPrimitive(int kind, int polygonType, const std::string& prompt) = 0;
  // The report tool: the user picks an object of the kind and subkind; `picked` is called then.
  virtual void StartRepMapTool(int kind, int subkind, const std::string& prompt, std::function<void()> picked) = 0;
  virtual CSelectedPrims& Selection() = 0;
  // The boundary chains of the selected polygons of the current layer join the selection.
  virtual void AddChainsOfSelectedPolygons() = 0;
  virtual void ShowWholeMap() = 0;
  // The world window whole in the middle of the view, as the whole map is shown.
  virtual void ShowWhole(const TUWindow&) {}
  virtual void RedrawMapPanel() = 0;
  // The world window the view shows; none while it shows none.
  virtual std::optional<TUWindow> ShownWindow() const { return std::nullopt; }

protected:
  ~MapViewCommands() = default;
};
