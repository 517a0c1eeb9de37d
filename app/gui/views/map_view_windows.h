// The windows of the map views that the shell opens through its registry: the application map
// view, the raster image view, the polygon intersection view, the layer chooser of the emptying of
// a layer, the thematic filters' dialog, and the class groups and line bundles of the current layer
// that the main window's settings open, and the undo of the current layer's last edit.
#pragma once

class CConfig;
class CDocManager;
class ShellWindows;

// The configuration sets up the panels of the map views made; none leaves their defaults.
void RegisterMapViewWindows(ShellWindows& windows, CDocManager& manager, CConfig* config = nullptr);
