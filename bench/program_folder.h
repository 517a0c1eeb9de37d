// A program of the benchmark's own in the temporary folder: the user-object templates and bundles
// built beside the benchmark copied into its folder, its configuration with the maps root beside
// it, and a document manager. The folder goes with the object.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/application/app_doc_manager.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/map_document.h"

struct BenchProgram {
  explicit BenchProgram(const std::string& name)
      : root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        config((std::filesystem::create_directories(root / "program"), root / "program")),
        manager(config) {
    CopyFolder(ExecutableFolder() / "UO", root / "program" / "UO", "*");
    for (const char* file : {"DisplayBundles.ini", "PrintBundles.ini"})
      std::filesystem::copy_file(ExecutableFolder() / file, root / "program" / file);
    config.SetDefaults();
    config.MapsRootPath = (root / "maps").string() + "/";
  }
  ~BenchProgram() {
    manager.CloseDocument(true);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // A new map of the town made through the manager, its current document.
  CMapDocument& NewMap() {
    CMapDocument& map = *manager.NewDocument();
    map.Name = "Град";
    map.EKNM = 68134;
    map.Create(nullptr);
    return map;
  }

  std::filesystem::path root;
  CConfig config;
  _CAppDocManager manager;
};
