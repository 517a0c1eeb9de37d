// The repair of the layer databases of the editing tools in the shell's registry: the map
// information dialog hands it the layer folders of a closed map.
#pragma once

class ShellWindows;

void RegisterLayerRepairWindow(ShellWindows& windows);
