// The CAD4 and ZEM imports of a surveyor's dense detail points against a brute-force model of the
// engine's coincidence: a point meets the live points of its class whose stored boxes meet its
// search box and which lie within the layer's tolerance in space, the first of them in the layer's
// spatial order when it meets several, and updates it (the point keeps its register row; the
// record's own row is refused as a second one). Clusters at a centimetre and below a millimetre,
// across whole-metre lines, near the origin, at metres, kilometres and on the national grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/import/cad4_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/core/import/zem_import.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/tests/shell/map_document_fixture.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/table_owner.h"
#include "shapecore/extent_pick.h"
#include "shapecore/placed_object_edit.h"

namespace dense_layer_points_test {

constexpr TUWindow kArea{-1e7, -1e7, 1e7, 1e7};
constexpr int kTT = 2, kT = 23;

// A point record as the file's text gives it.
struct Record {
  int number, userIndex, sign, heightClass;
  double x, y, h;
  bool dead;  // a death date gone by (CAD4 only)
};

// A real with six decimals, as the files give them; a zero has no sign.
std::string Six(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.6f", v + 0.0);
  return t;
}
double Read(double v) { return std::stod(Six(v)); }

// The layer's points after each record, by the engine's rule over every point kept.
class Model {
public:
  Model(double eps, TPrimitiveGS& gs) : eps_(eps), gs_(gs) {}

  void Put(const Record& r) {
    const TQuadWindow search = TTableOwner::WindToQuad(PickWindow({r.x, r.y}, eps_));
    Kept* met = nullptr;
    for (Kept& k : kept_) {
      if (!k.live || k.userIndex != r.userIndex || !Meets(Quad(k), search)) continue;
      if (!(std::sqrt((k.x - r.x) * (k.x - r.x) + (k.y - r.y) * (k.y - r.y) + (k.h - r.h) * (k.h - r.h)) <= eps_))
        continue;
      if (!met || Before(k, *met)) met = &k;
    }
    if (!met) {
      kept_.push_back({r.number, r.userIndex, r.sign, r.heightClass, r.x, r.y, r.h, !r.dead, kept_.size()});
      return;
    }
    *met = {met->number, r.userIndex, r.sign, r.heightClass, r.x, r.y, r.h, !r.dead, met->made};
    refused_.push_back("S " + ESDGeosetKeyViolation().Message());
  }

  // The live points as Shown gives them.
  std::vector<std::string> Live() const {
    std::vector<std::string> shown;
    for (const Kept& k : kept_)
      if (k.live) shown.push_back(Shown(k.number, k.userIndex, k.sign, k.heightClass, k.x, k.y, k.h));
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  std::vector<std::string> Reports() const { return refused_; }

  static std::string Shown(int number, int userIndex, int sign, int heightClass, double x, double y, double h) {
    return "[" + std::to_string(number) + "] " + std::to_string(userIndex) + ":" + std::to_string(sign) + "/" +
           std::to_string(heightClass) + " " + Six(x) + " " + Six(y) + " " + Six(h);
  }

private:
  struct Kept {
    int number, userIndex, sign, heightClass;
    double x, y, h;
    bool live;
    std::size_t made;  // the order made, which the Infos follow
  };

  // The stored box of a point: its extent's window in whole metres.
  TQuadWindow Quad(const Kept& k) const {
    TExtent extent;
    gs_.GetExtent(static_cast<unsigned>(k.userIndex), {k.x, k.y}, extent, false);
    return TTableOwner::WindToQuad(ExtentWindow(extent));
  }
  static bool Meets(const TQuadWindow& a, const TQuadWindow& b) {
    return a.XMin <= b.XMax && a.XMax >= b.XMin && a.YMin <= b.YMax && a.YMax >= b.YMin;
  }
  // The layer's spatial order: the box, then the Info.
  bool Before(const Kept& a, const Kept& b) const {
    const TQuadWindow qa = Quad(a), qb = Quad(b);
    return std::tie(qa.XMin, qa.YMin, qa.XMax, qa.YMax, a.made) < std::tie(qb.XMin, qb.YMin, qb.XMax, qb.YMax, b.made);
  }

  const double eps_;
  TPrimitiveGS& gs_;
  std::vector<Kept> kept_;
  std::vector<std::string> refused_;
};

// The cluster round (x0, y0), which stand just below whole metres: a centimetre grid across the
// metre lines, each grid point met again by a record of its own kind of nearness.
std::vector<Record> Cluster(double x0, double y0, double eps, bool dates) {
  std::vector<Record> records;
  int number = 0;
  const auto put = [&](int userIndex, double x, double y, double h, int sign, bool dead = false) {
    records.push_back({++number, userIndex, sign, 3, Read(x), Read(y), Read(h), dead});
  };
  constexpr int kSide = 4;
  std::vector<TGeoPoint> grid;
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j) grid.push_back({x0 + (i - 2) * 0.01, y0 + (j - 2) * 0.01, 100 + i * 0.0003});
  for (const TGeoPoint& p : grid) put(kTT, p.x, p.y, p.h, 1);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const TGeoPoint p = grid[i];
    switch (i % 7) {
      case 0: put(kTT, p.x, p.y, p.h, 2); break;              // the same place
      case 1: put(kTT, p.x + 0.6 * eps, p.y, p.h, 2); break;  // sub-millimetre, across the metre line
      case 2:
        // Just out of reach, then one within the tolerance of both: the first in the layer's
        // order is met.
        put(kTT, p.x + 0.75 * eps, p.y + 0.75 * eps, p.h, 3);
        put(kTT, p.x + 0.375 * eps, p.y + 0.375 * eps, p.h, 4);
        break;
      case 3: put(kT, p.x, p.y, p.h, 2); break;  // another class
      case 4:
        // Two tolerances higher is a point of its own; half a tolerance higher meets the first.
        put(kTT, p.x, p.y, p.h + 2 * eps, 3);
        put(kTT, p.x, p.y, p.h + 0.5 * eps, 4);
        break;
      case 5:
        // A chain: each meets the point the one before moved.
        put(kTT, p.x + 0.7 * eps, p.y, p.h, 3);
        put(kTT, p.x + 1.4 * eps, p.y, p.h, 4);
        put(kTT, p.x + 2.1 * eps, p.y + 0.3 * eps, p.h, 5);
        break;
      default:
        // Either side of a metre line, both apart from the grid point; then one between them.
        put(kTT, std::ceil(p.x) - 0.55 * eps, p.y + 0.005, p.h, 3);
        put(kTT, std::ceil(p.x) + 0.55 * eps, p.y + 0.005, p.h, 4);
        put(kTT, std::ceil(p.x), p.y + 0.005, p.h, 5);
    }
    if (dates && i % 3 == 1) {
      // A dead point is no longer met: one on a grid point takes it away; beside one apart, a
      // point is made, and the next point between the two meets the live one.
      put(kTT, p.x + 0.2 * eps, p.y - 0.2 * eps, p.h, 6, true);
      put(kTT, p.x, p.y - 0.004, p.h, 6, true);
      put(kTT, p.x + 0.8 * eps, p.y - 0.004, p.h, 7);
      put(kTT, p.x + 0.4 * eps, p.y - 0.004, p.h, 8);
    }
  }
  return records;
}

std::string Cad4(const std::vector<Record>& records) {
  std::string text =
      "HEADER\r\nVERSION 4.00\r\nEKATTE 68134\r\nNAME Test\r\nPROGRAM test\r\nDATE 01.01.2001\r\nFIRM Test\r\n"
      "REFERENCE 0.000 0.000\r\nWINDOW 0.000 0.000 10000.000 10000.000\r\nCOORDTYPE  1970,\"BGS2005\",\r\n"
      "END_HEADER\r\nLAYER CADASTER\r\n";
  for (const Record& r : records)
    text += "P  " + std::to_string(r.userIndex) + "  " + std::to_string(r.number) + "  " + Six(r.y) + "  " + Six(r.x) +
            "  " + Six(r.h) + "  " + std::to_string(r.sign) + "  0.010  0.020  " + std::to_string(r.heightClass) +
            "  0.030  0  0  0  0 \"\" 0 " + (r.dead ? "01.01.2000" : "0") + "\r\n";
  return text + "END_LAYER\r\nCONTROL CADASTER\r\nNUMBER_POINTS " + std::to_string(records.size()) +
         "\r\nEND_CONTROL\r\n";
}

std::string Zem(const std::vector<Record>& records) {
  std::string text =
      "HEADER\nVERSION 2.00\nEKNM 68134\nNAME Test\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Test\n"
      "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1970, BGS\nEND_HEADER\nLAYER CADASTER\n";
  for (const Record& r : records)
    text += "P " + std::to_string(r.userIndex) + " " + std::to_string(r.number) + " " + Six(r.y) + " " + Six(r.x) +
            " " + Six(r.h) + " " + std::to_string(r.sign) + " " + std::to_string(r.heightClass) + "\n";
  return text + "END_LAYER\nCONTROL CADASTER\nEND_CONTROL\n";
}

enum class Format { Cad4, Zem };

class DenseLayerPointsTest : public shell_test::MapDocumentTest, public testing::WithParamInterface<Format> {
protected:
  // The live points of the cadastre layer as Model::Shown gives them, with the register's number.
  std::vector<std::string> Stored(CMapDocument& map) {
    TPrimitiveGS& gs = *static_cast<TPrimitiveGS*>(map.GetLayer(kCadastreLid, true)->Get_Prim(prim_kind::GeoPoint));
    std::vector<int> infos;
    for (bool row = gs.FindFirst(kArea, 1, nullptr); row; row = gs.FindNext()) infos.push_back(gs.Get_Info());
    CSDGeosets& register_ = map.RegisterOf<CSDCadaster>(kCadastreLid)->Geosets();
    std::vector<std::string> shown;
    for (const int info : infos) {
      EXPECT_TRUE(gs.FindRecord(info));
      std::int32_t id = 0;
      TSDGeosetData row;
      EXPECT_TRUE(register_.FindGeosetByGrId(info, id) && register_.GetGeoset(id, row)) << "point " << info;
      const TUPoint at = gs.Get_Pos();
      shown.push_back(Model::Shown(std::atoi(row.nomer.c_str()), gs.Get_UserIndex(), gs.Get_SBClass(),
                                   gs.Get_HeightClass(), at.x, at.y, gs.Get_Height()));
    }
    std::sort(shown.begin(), shown.end());
    return shown;
  }
};

TEST_P(DenseLayerPointsTest, TheImportKeepsThePointsTheEngineRuleKeeps) {
  const struct Place {
    const char* what;
    double x, y;
  } places[] = {
      {"millimetres from the origin", -0.0004, -0.0003},
      {"metres", 6.9996, 2.9997},
      {"kilometres", 4567.9996, 8122.9995},
      {"the national grid", 4500999.9997, 8500399.9996},
  };
  int made = 0;
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    CMapDocument& map = NewMap("Точки " + std::to_string(++made));
    TLayer* layer = map.GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer);
    const double eps = layer->Get_DistanceEps();
    ASSERT_GT(eps, 0);
    ASSERT_LE(eps, 0.002) << "the cluster is laid out for a tolerance of a millimetre or so";
    const std::vector<Record> records = Cluster(place.x, place.y, eps, GetParam() == Format::Cad4);
    Model model(eps, *static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint)));
    for (const Record& r : records) model.Put(r);

    ScriptedProgress progress;
    TImportErrorLists lists("in");
    CErrorMngrImpl sink(lists);
    if (GetParam() == Format::Cad4) {
      const std::string path = import_test::WriteFile(dir_, "dense.cad", Cad4(records));
      TImportFilters filters;
      CCAD4Import(path, &progress, &sink, &map, kCadastreLid, &filters, true, false, true, false).Execute();
    } else {
      const std::string path = import_test::WriteFile(dir_, "dense.zem", Zem(records));
      TImportFiltersEx filters;
      CZEMImport(path, &progress, &sink, &map, kCadastreLid, &filters, true, false, true, false).Execute();
    }
    EXPECT_EQ(model.Reports(), import_test::SortedReports(lists));
    EXPECT_EQ(model.Live(), Stored(map));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DenseLayerPointsTest, testing::Values(Format::Cad4, Format::Zem),
                         [](const testing::TestParamInfo<Format>& info) {
                           return info.param == Format::Cad4 ? "Cad4" : "Zem";
                         });

}  // namespace dense_layer_points_test
