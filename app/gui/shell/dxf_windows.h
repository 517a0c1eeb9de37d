// The DXF import and export dialogs in the shell's registry, run on the open map.
#pragma once

class ShellWindows;

void RegisterDxfWindows(ShellWindows& windows);
