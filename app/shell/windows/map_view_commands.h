// What the main window asks of a map view beside the hooks every view has: the redaction of a
// window that the user marks on the map.
#pragma once

class MapViewCommands {
public:
  virtual void BeginRedactionInWindow() = 0;

protected:
  ~MapViewCommands() = default;
};
