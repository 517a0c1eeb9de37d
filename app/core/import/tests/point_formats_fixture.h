// A real map made by the map document for the imports of the line-record formats (Q97, KOR, KPT,
// RGO) and the RGO export: files written in Windows-1251, a progress window that stops on
// request, the run's error lists, and readers of what the layers and registers hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "platform/db/query.h"
#include "shapecore/geodetic_points.h"

namespace point_formats_test {

inline constexpr TUWindow kArea{-100000, -100000, 100000, 100000};

// A real with six decimals, as the dense clusters write and compare them.
inline std::string SixPlaces(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.6f", v);
  return std::string(t);
}

// The points a model keeps against those stored, in any order: what each lacks side by side.
inline void ExpectSamePoints(std::vector<std::string> expected, std::vector<std::string> stored) {
  std::sort(expected.begin(), expected.end());
  std::sort(stored.begin(), stored.end());
  std::vector<std::string> missing, extra;
  std::set_difference(expected.begin(), expected.end(), stored.begin(), stored.end(), std::back_inserter(missing));
  std::set_difference(stored.begin(), stored.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  EXPECT_EQ(missing, extra) << "the points the model keeps against those stored";
}

// Answers a stop from the chosen question on.
class StoppingProgress : public TProgressMngrBase {
public:
  void Show() override {}
  void Hide() override {}
  void SetInterval(int, int) override {}
  void SetMessage(const std::string& text) override { messages.push_back(text); }
  int SetProgress(int position) override { return last = position; }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string& text) override { caption = text; }
  bool IsStopped() override { return ++questions >= stopAtQuestion && stopAtQuestion > 0; }
  void Pulse() override { ++pulses; }

  int stopAtQuestion = 0;
  int questions = 0, pulses = 0, last = -1;
  std::string caption;
  std::vector<std::string> messages;
};

using import_test::Tables;

class PointFormatsTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Точки", 68134);
    target_ = doc_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(target_);
  }

  std::string Write(const std::string& name, const std::string& utf8) {
    return import_test::WriteFile(dir_, name, utf8);
  }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  CSDCadaster& Cadastre() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  TPrimitiveGS& Gs(TLayer& layer) { return *static_cast<TPrimitiveGS*>(layer.Get_Prim(prim_kind::GeoPoint)); }

  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  static std::string Optional(const OptionalDouble& value) { return value.IsEmpty() ? "-" : Number(value.Value()); }

  // "nomer ui:sign/height x y h mx my mh" of every live point of the layer, sorted; "(no row)"
  // for a point without a register row.
  std::vector<std::string> Points(TLayer& layer) {
    std::vector<std::string> points;
    TPrimitiveGS& gs = Gs(layer);
    std::vector<int> infos;
    for (bool row = gs.FindFirst(kArea, 1, nullptr); row; row = gs.FindNext()) infos.push_back(gs.Get_Info());
    for (const int info : infos) points.push_back(Point(layer, info));
    std::sort(points.begin(), points.end());
    return points;
  }
  std::string Point(TLayer& layer, int info) {
    TPrimitiveGS& gs = Gs(layer);
    if (!gs.FindRecord(info)) return "(none)";
    const TUPoint at = gs.Get_Pos();
    std::string text = std::to_string(gs.Get_UserIndex()) + ":" + std::to_string(gs.Get_SBClass()) + "/" +
                       std::to_string(gs.Get_HeightClass()) + " " + Number(at.x) + " " + Number(at.y) + " " +
                       Number(gs.Get_Height());
    std::int32_t id = 0;
    TSDGeosetData row;
    if (layer.LID != kCadastreLid || !Cadastre().Geosets().FindGeosetByGrId(info, id) ||
        !Cadastre().Geosets().GetGeoset(id, row))
      return "(no row) " + text;
    return "[" + row.nomer + "] " + text + " " + Optional(row.mx) + " " + Optional(row.my) + " " + Optional(row.mh);
  }
  // The Info of the layer's point of that register number.
  int InfoOf(const std::string& nomer) {
    auto rows = Cadastre().Geosets().QueryGeosetsByNomer(nomer);
    return rows->first() ? static_cast<int>(rows->fieldByName("GR_ID").asInt()) : 0;
  }
  // A visible point as read back. The stored entry is packed, so its fields are copied out: the
  // test's comparisons take references, and one to the packed double would be misaligned.
  struct SeenPoint {
    int Info;
    double Value;
  };
  std::vector<SeenPoint> Visible(TLayer& layer, int info) {
    TVisiblePointInfoArr list;
    EXPECT_EQ(0, GS_GetVisPnts(&Gs(layer), info, &list));
    std::vector<SeenPoint> seen;
    for (const TVisiblePointInfo& e : list) seen.push_back({e.Info, e.Value});
    return seen;
  }
  // The chains of the layer as "type ui x1 y1 x2 y2", sorted.
  std::vector<std::string> Chains(TLayer& layer) {
    std::vector<std::string> chains;
    TPrimitiveCH* ch = layer.Get_CH();
    for (bool row = ch->FindFirst(kArea, 1, nullptr); row; row = ch->FindNext()) {
      const int n = ch->Get_PointsCount();
      std::string text = std::to_string(ch->Get_ChainType()) + " " + std::to_string(ch->Get_UserIndex());
      for (int i = 0; i < n; ++i) text += " " + Number(ch->Get_Points(i).x) + " " + Number(ch->Get_Points(i).y);
      chains.push_back(text);
    }
    std::sort(chains.begin(), chains.end());
    return chains;
  }

  std::vector<std::string> GraphTexts() const {
    std::vector<std::string> texts;
    for (const TGraphError& e : lists_->GraphErrors)
      texts.push_back(std::to_string(e.layer) + "/" + std::to_string(e.severity) + " " + e.text);
    return texts;
  }
  std::vector<std::string> SemTexts() const {
    std::vector<std::string> texts;
    for (const TSemError& e : lists_->SemErrors) texts.push_back(e.text);
    return texts;
  }
  // A fresh error list for the next run.
  void NewErrors() {
    sink_.reset();
    lists_ = std::make_unique<TImportErrorLists>("in");
    sink_ = std::make_unique<CErrorMngrImpl>(*lists_);
  }

  import_test::Tables Snapshot(const std::vector<int>& lids) { return import_test::Snapshot(*doc_, lids); }
  void ExpectReleased(int lid) { import_test::ExpectReleased(*doc_, lid, kArea); }

  CMapDocument* doc_ = nullptr;
  TLayer* target_ = nullptr;
  StoppingProgress progress_;
  std::unique_ptr<TImportErrorLists> lists_ = std::make_unique<TImportErrorLists>("in");
  std::unique_ptr<CErrorMngrImpl> sink_ = std::make_unique<CErrorMngrImpl>(*lists_);
};

}  // namespace point_formats_test
