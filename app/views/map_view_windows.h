// The windows of the map views that the shell opens through its registry: the layer chooser of the
// emptying of a layer.
#pragma once

class CDocManager;
class ShellWindows;

void RegisterMapViewWindows(ShellWindows& windows, CDocManager& manager);
