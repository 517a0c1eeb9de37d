// A map folder with one empty layer, made afresh for each timed run of a benchmark that writes
// into a map, and taken away after it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"

struct FreshMap {
  // The layer of that LID and name in the folder "map<run>" under scratch.
  FreshMap(const std::filesystem::path& scratch, int run, int lid, const std::string& name) {
    folder = (scratch / ("map" + std::to_string(run))).string() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "000/");
    const std::string layer = folder + "000/";
    TLayer::CreateLayerDatabase(layer.c_str(), {0, 0, 100000, 100000}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0,
                                nullptr, 0xFF);
    TUserObjects::CreateTable(layer.c_str(), 0, nullptr);
    map = std::make_unique<TMap>();
    map->AddLayer(lid, name, layer);
    map->OnGenPrimitive = [this](TPrimitive*) { ++reported; };
  }
  ~FreshMap() {
    map.reset();
    db::Database::open(folder + "000/")->disconnect();
    db::Database::open(folder)->disconnect();
    std::filesystem::remove_all(folder);
  }
  FreshMap(const FreshMap&) = delete;
  FreshMap& operator=(const FreshMap&) = delete;

  std::string folder;
  std::unique_ptr<TMap> map;
  int reported = 0;
};
