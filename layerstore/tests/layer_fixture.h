// A fresh layer folder per test (chains, nodes, polygons; empty class table) with helpers that read
// the kind tables as stored, every version of every row, past the session filter.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "layerstore/layer.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "utils/exception.h"

namespace layer_test {

inline constexpr int kThreeKinds = 0x07;

// A row as stored: Info, RID, DeathHSinfo.
using StoredRow = std::tuple<int, int, int>;

inline void CreateLayerFolder(const std::string& path) {
  TLayer::CreateLayerDatabase(path.c_str(), {0, 0, 1000, 1000}, 1000, 0.001, 0.001, {300, 300}, 0,
                              nullptr, 0, nullptr, kThreeKinds);
  TUserObjects::CreateTable(path.c_str(), 0, nullptr);
}

// Every stored row of a kind table, ordered by Info and RID.
inline std::vector<StoredRow> StoredRows(const std::string& path, const char* table) {
  db::Query q(db::Database::open(path),
              std::string("SELECT Info, RID, DeathHSinfo FROM ") + table + " ORDER BY Info, RID");
  q.open();
  std::vector<StoredRow> rows;
  for (bool row = q.first(); row; row = q.next())
    rows.emplace_back(static_cast<int>(q.field(0).asInt()), static_cast<int>(q.field(1).asInt()),
                      static_cast<int>(q.field(2).asInt()));
  return rows;
}

class LayerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("layerstore-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    path_ = folder_.string() + "/";
    CreateLayerFolder(path_);
    layer_ = std::make_unique<TLayer>(path_.c_str(), history_);
  }

  void TearDown() override {
    layer_.reset();
    db::Database::open(path_)->disconnect();
    std::filesystem::remove_all(folder_);
  }

  void Reopen(int history) {
    layer_.reset();
    history_ = history;
    layer_ = std::make_unique<TLayer>(path_.c_str(), history_);
  }

  std::vector<StoredRow> Stored(const char* table) { return StoredRows(path_, table); }

  std::filesystem::path folder_;
  std::string path_;
  int history_ = 0;
  std::unique_ptr<TLayer> layer_;
};

// Help context of the exception that f raises; 0 when it raises none.
template <class F>
int ErrorCode(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.HelpContext();
  }
  return 0;
}

}  // namespace layer_test

namespace layer_test {

// Objects of the three kinds, made through the kind objects of a layer inside its open session.
inline int AddChain(TLayer& layer, const std::vector<TUPoint>& points, int first = 0,
                    int last = 0) {
  TPrimitiveCH* ch = layer.Get_CH();
  ch->InsertRecord();
  ch->Set_PointsCount(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) ch->Set_Points(static_cast<int>(i), points[i]);
  ch->Set_Window(
      Transformhelpers::UWindow_OfPoints(points.data(), static_cast<int>(points.size())));
  ch->Set_FirstPointNode(first);
  ch->Set_LastPointNode(last);
  const int info = ch->Get_Info();
  ch->PostRecord(true, true);
  return info;
}

inline int AddNode(TLayer& layer, TUPoint at) {
  TPrimitiveND* nd = layer.Get_ND();
  nd->InsertRecord();
  nd->Set_Pos(at);
  const int info = nd->Get_Info();
  nd->PostRecord(true, true);
  return info;
}

inline int AddPolygon(TLayer& layer, TUPoint at, const std::vector<int>& chains) {
  TPrimitivePG* pg = layer.Get_PG();
  pg->InsertRecord();
  pg->Set_Pos(at);
  pg->Set_Window({at.x, at.y, at.x, at.y});
  pg->Set_ChainsCount(static_cast<int>(chains.size()));
  for (std::size_t i = 0; i < chains.size(); ++i) pg->Set_Chains(static_cast<int>(i), chains[i]);
  const int info = pg->Get_Info();
  pg->PostRecord(true, true);
  return info;
}

}  // namespace layer_test
