// A regulation database made in a fresh folder, with a map that tells which polygons and points of
// the regulation layer exist, and helpers that read its tables straight.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "imoti_fixture.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"

constexpr int kRegulationLayer = 4;

inline TSDRegConturiData conturNumber(int regnum, int regkv, int regpar, int regnn = 0, int eknm = kSofia) {
  TSDRegConturiData d;
  d.eknm = eknm;
  d.regnum = regnum;
  d.regkv = regkv;
  d.regpar = regpar;
  d.regnn = regnn;
  return d;
}

class RegulationTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    std::filesystem::create_directories(folder("Reg"));
    regulation.Open(folder("Reg"), kRegulationLayer);
    regulation.CreateNew();
  }
  void TearDown() override {
    regulation.Close();
    SemanticTest::TearDown();
  }

  db::Database& database() { return *regulation.Database; }
  CSDRegConturi& conturi() { return regulation.Conturi(); }

  std::vector<std::int64_t> ints(const std::string& sql, const semantic::SqlParams& params = {}) {
    return semantic::selectInts(database(), sql, params);
  }
  std::string dump() { return dumpRows(regulation.Database); }
  // Runs a statement on the folder's table file with the engine itself, beside the table layer.
  void rawSql(const std::string& sql) { runOwnConnection(folder("Reg"), sql); }
  PrimitiveExists polygonsLeft(std::set<int> left) {
    return [left](int kind, int info) { return kind == prim_kind::Polygon && left.count(info) > 0; };
  }

  FakeMap map;
  CSDRegulacia regulation{nullptr, &map};
};
