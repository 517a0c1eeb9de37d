// The export dialog, registered with the shell's windows: the main window's export command opens it
// with the active map view's selection and its way of picking a window on the map.
#pragma once

class CDocManager;
class ShellWindows;

void RegisterExportWindows(ShellWindows& windows, CDocManager& documents);
