// The display-filter dialogs of the editing tools in the shell's registry: the list of a map's
// named filters and the editor of its current filter.
#pragma once

class ShellWindows;

void RegisterFilterWindows(ShellWindows& windows);
