// A benchmark layer of short diagonal chains, one in each 10 m cell of a grid, made once per process
// in the temporary folder.
#pragma once

#include <filesystem>
#include <string>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"

// Creates the layer folder `name` with `chains` chains in rows of `columns` cells and the table
// kinds of `kinds`; returns the folder with its trailing separator.
inline std::string MakeChainGridLayer(const char* name, int chains, int columns, int kinds) {
  const auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  const std::string p = folder.string() + "/";
  const double width = columns * 10.0, height = (chains + columns - 1) / columns * 10.0;
  TLayer::CreateLayerDatabase(p.c_str(), {0, 0, width, height}, 1000, 0.001, 0.001, {300, 300}, 0, nullptr, 0, nullptr,
                              kinds);
  TUserObjects::CreateTable(p.c_str(), 0, nullptr);
  TLayer layer(p.c_str(), 0);
  layer.BeginRedaction({-1, -1, static_cast<int>(width) + 1, static_cast<int>(height) + 1}, "");
  layer.DirectWrite = 1;
  layer.Get_Database()->begin();
  TPrimitiveCH* ch = layer.Get_CH();
  for (int i = 0; i < chains; ++i) {
    const double x = (i % columns) * 10.0 + 1, y = (i / columns) * 10.0 + 1;
    ch->InsertRecord();
    ch->Set_PointsCount(2);
    ch->Set_Points(0, {x, y});
    ch->Set_Points(1, {x + 7, y + 7});
    ch->Set_Window({x, y, x + 7, y + 7});
    ch->PostRecord(true, true);
  }
  layer.Get_Database()->commit();
  layer.ApplyRedaction();
  return p;
}
