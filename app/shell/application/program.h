// The program as its entry runs it: the process-wide objects, the main window with its start-up
// checks and the event loop until the window closes. Tests run it in their own process the same way.
#pragma once

#include <filesystem>
#include <functional>

class CConfig;
class CDocManager;
class QApplication;
class ShellWindows;

// How the libraries of the program's windows put them into the registry, before the main window.
using WindowRegistration = std::function<void(ShellWindows& windows, CDocManager& documents)>;

// The windows the shell's own libraries build (map views, display filters, DXF), as the run puts them
// into the registry before those of `WindowRegistration`.
void RegisterShellWindows(ShellWindows& windows, CDocManager& documents, CConfig* config);

// The exit code: failure when the start-up checks end the program.
int RunProgram(QApplication& application, const std::filesystem::path& programFolder,
               const WindowRegistration& registerWindows = {});
