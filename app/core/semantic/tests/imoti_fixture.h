// A cadastre database with its properties, documents and orders tables, a map that tells which
// polygons exist, and helpers that add rights, restrictions and the rest straight into the tables.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "semantic_fixture.h"
#include "test_cadaster.h"

constexpr std::int32_t kSofia = 68134;

// The polygons of the current layer and what the properties table asked of the map.
class FakeMap : public CadastreMapLink {
public:
  std::optional<double> PolygonArea(int info) override {
    const auto it = polygons.find(info);
    if (it == polygons.end()) return std::nullopt;
    return it->second;
  }
  bool InRedaction() override { return inRedaction; }
  void RegenerateLabels(int info) override { relabelled.push_back(info); }
  std::int32_t MapEkatte() override { return kSofia; }
  void DeleteRegulationLinks(std::int32_t id) override { regulationCleaned.push_back(id); }
  bool PointExists(int info) override { return points.count(info) > 0; }
  void RegeneratePointLabels(int info) override { relabelledPoints.push_back(info); }

  std::map<int, double> polygons;
  bool inRedaction = true;
  std::vector<int> relabelled;
  std::vector<std::int32_t> regulationCleaned;
  std::set<int> points;
  std::vector<int> relabelledPoints;
};

// A map that also places geodetic points: their class and position by Info.
class PointsMap : public FakeMap {
public:
  bool FindGeoPoint(int info, int& userIndex, TUPoint& position) override {
    const auto it = points.find(info);
    if (it == points.end()) return false;
    userIndex = it->second.first;
    position = it->second.second;
    return true;
  }
  std::map<int, std::pair<int, TUPoint>> points;
};

inline TSDImotCommonData number(int m, int i, int n = 0, int a = 0, int eknm = kSofia) {
  TSDImotCommonData d;
  d.eknm = eknm;
  d.identm = m;
  d.identi = i;
  d.identn = n;
  d.identa = a;
  return d;
}

class ImotiTest : public SemanticTest {
protected:
  void SetUp() override {
    SemanticTest::SetUp();
    cadaster.Open(newCadastre(), 0);
  }
  void TearDown() override {
    cadaster.Close();
    SemanticTest::TearDown();
  }

  db::Database& database() { return *cadaster.Database; }

  long long count(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& params = {}) {
    db::Query q(cadaster.Database, sql);
    for (const auto& [name, value] : params) q.param(name) = value;
    q.open();
    return q.field(0).asInt();
  }

  // Appends a row with the given columns to any table.
  std::int32_t insert(const char* table, const std::vector<std::pair<std::string, db::Value>>& columns) {
    db::Table t(cadaster.Database, table);
    t.open();
    t.append();
    for (const auto& [name, value] : columns) t.fieldByName(name).set(value);
    t.post();
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  }

  std::int32_t addDoc(const char* num) {
    TSDDocData d;
    d.docnum = num;
    return docs.AddDoc(d);
  }

  std::int32_t addRight(std::int32_t imot, std::int32_t doc, double regdate = 45000,
                        std::optional<double> enddate = std::nullopt, std::int32_t person = 1) {
    std::vector<std::pair<std::string, db::Value>> c = {
        {"IMOT_ID", imot}, {"PERSON_ID", person}, {"REGDOC", doc}, {"REGDATE", regdate}, {"PROJ", false}};
    if (enddate) c.emplace_back("ENDDATE", *enddate);
    return insert("PRAVA", c);
  }

  // A trigger on the cadastre's tables.
  void addTrigger(const std::string& sql) { runOwnConnection(cadaster.Folder, sql); }

  // Every table's rows, for "nothing changed" checks.
  std::string dump() { return dumpRows(cadaster.Database); }

  TestCadaster cadaster;
  FakeMap map;
  CSDImoti imoti{&cadaster, &map};
  CSDDocs docs{&cadaster};
};
