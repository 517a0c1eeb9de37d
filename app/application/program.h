// The program as its entry runs it: the process-wide objects, the main window with its start-up
// checks and the event loop until the window closes. Tests run it in their own process the same way.
#pragma once

class ProgramFolders;
class QApplication;

// The program's own icon, which every window of the application shows.
inline constexpr char kProgramIcon[] = ":/trv2004.svg";

// The exit code: failure when the start-up checks end the program. The application is made after
// PrepareQtLocale (qt_translations.h).
int RunProgram(QApplication& application, const ProgramFolders& folders);
