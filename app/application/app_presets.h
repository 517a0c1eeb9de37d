// The program's process-wide objects: the document manager, the configuration and the registry of
// the windows other libraries build, reachable from every unit through AppDocManager, AppConfig and
// AppWindows while a TAppPresets lives. The configuration goes
// first at the end: its destructor writes the configuration file.
#pragma once

#include <memory>

class CConfig;
class ProgramFolders;
class CDocManager;
class ShellWindows;

extern CDocManager* AppDocManager;
extern CConfig* AppConfig;
extern ShellWindows* AppWindows;

class TAppPresets {
public:
  explicit TAppPresets(const ProgramFolders& folders);
  ~TAppPresets();
  TAppPresets(const TAppPresets&) = delete;
  TAppPresets& operator=(const TAppPresets&) = delete;

private:
  std::unique_ptr<CDocManager> docManager_;
  std::unique_ptr<CConfig> config_;
  std::unique_ptr<ShellWindows> windows_;
};
