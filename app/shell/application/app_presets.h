// The program's process-wide objects: the document manager and the configuration, reachable from
// every unit through AppDocManager and AppConfig while a TAppPresets lives. The configuration goes
// first at the end: its destructor writes the configuration file.
#pragma once

#include <filesystem>
#include <memory>

class CConfig;
class CDocManager;

extern CDocManager* AppDocManager;
extern CConfig* AppConfig;

class TAppPresets {
public:
  explicit TAppPresets(const std::filesystem::path& programFolder);
  ~TAppPresets();
  TAppPresets(const TAppPresets&) = delete;
  TAppPresets& operator=(const TAppPresets&) = delete;

private:
  std::unique_ptr<CDocManager> docManager_;
  std::unique_ptr<CConfig> config_;
};
