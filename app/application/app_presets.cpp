// The process-wide objects, made in their order and released in the other.
#include "app/application/app_presets.h"

#include "app/application/app_doc_manager.h"
#include "app/core/base/config/config.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/shell_windows.h"

CDocManager* AppDocManager = nullptr;
CConfig* AppConfig = nullptr;
ShellWindows* AppWindows = nullptr;

TAppPresets::TAppPresets(const ProgramFolders& folders)
    : config_(std::make_unique<CConfig>(folders)), windows_(std::make_unique<ShellWindows>()) {
  docManager_ = std::make_unique<_CAppDocManager>(*config_);
  AppDocManager = docManager_.get();
  AppConfig = config_.get();
  AppWindows = windows_.get();
}

TAppPresets::~TAppPresets() {
  AppWindows = nullptr;
  // The open map is closed while the configuration it was opened with still exists.
  docManager_->Document.reset();
  AppConfig = nullptr;
  config_.reset();
  AppDocManager = nullptr;
  docManager_.reset();
}
