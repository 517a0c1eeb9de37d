// The map printing dialog in the registry of the program's windows: one dialog, made with the main
// window as its owner on the first print, keeps its choices while the program runs.
#pragma once

class ShellWindows;

void RegisterMapPrint(ShellWindows& windows);
