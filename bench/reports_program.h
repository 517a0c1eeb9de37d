// A benchmark program whose maps get their reports (report services, Word templates), with a map
// whose cadastre layer is current.
#pragma once

#include <memory>
#include <string>

#include "app/core/document/layer_kind_table.h"
#include "app/gui/reports/word/map_reports.h"
#include "bench/program_folder.h"

struct BenchReportsProgram : BenchProgram {
  explicit BenchReportsProgram(const std::string& name) : BenchProgram(name) {
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, manager);
    });
  }
  ~BenchReportsProgram() { SetMapReportsMaker({}); }

  // A new map of the town with its cadastre layer made and current.
  CMapDocument& NewCadastreMap() {
    CMapDocument& map = NewMap();
    map.GetLayer(kCadastreLid, true);
    map.SetCurrentLayer(kCadastreLid, true);
    return map;
  }
};
