// The notices of the shell: a window not built yet, a command that waits for the views' commands.
#include "app/gui/shell/shell_windows.h"

#include "utils/message_box.h"

std::string ShellWindows::MissingText(const std::string& name) {
  return "Прозорецът „" + name + "“ още не е включен в тази версия на програмата.";
}

void ShellWindows::TellMissing(const std::string& name) {
  using namespace MessageBoxes;
  Show(MissingText(name), "Внимание", MB_OK | MB_ICONINFORMATION);
}

void ShellWindows::TellFinishActiveCommands() {
  using namespace MessageBoxes;
  Show(kFinishActiveCommands, "Внимание", MB_OK | MB_ICONINFORMATION);
}
