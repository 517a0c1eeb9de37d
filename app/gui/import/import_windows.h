// The import dialogs in the shell's registry of windows.
#pragma once

class CDocManager;
class ShellWindows;

void RegisterImportWindows(ShellWindows& windows, CDocManager& documents);
