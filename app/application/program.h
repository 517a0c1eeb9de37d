// The program as its entry runs it: the process-wide objects, the main window with its start-up
// checks and the event loop until the window closes. Tests run it in their own process the same way.
#pragma once

#include <filesystem>

class QApplication;

// The exit code: failure when the start-up checks end the program.
int RunProgram(QApplication& application, const std::filesystem::path& programFolder);
