// The sketches and the benchmark card made from report forms, in the registry of the main
// window's windows.
#pragma once

class ShellWindows;

void RegisterPrintForms(ShellWindows& windows);
