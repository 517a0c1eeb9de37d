// A real map, the 2017 county map of the US Census Bureau in metres, through the imports as their
// dialogs run them from the main window, with "Пресичане на линии" off (the dialogs' default) and
// on: as a CAD4 file (a LINE per shared border, a CONTUR per part of a county, holes included) and
// as a DXF drawing (a closed polyline per ring, every shared border drawn twice). Every part of
// non-zero area is one parcel of GEOS's area of it, no line is refused, a part not formed is named
// with its reason, and the CAD4 export writes for every parcel the area its register holds. The
// zero-area spikes of the data stay in it: real maps hold them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "drawlink/dxf_import_dlg.h"
#include "drawlink/dxf_settings.h"
#include "formatbank/cad4_writer.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "program_fixture.h"
#include "real_map.h"
#include "shapecore/polygon_former.h"

namespace real_map_import_test {

namespace fs = std::filesystem;
using voronoi_partition::detail::KeyOf;

constexpr TUWindow kWholePlane{-1e9, -1e9, 1e9, 1e9};

const real_map::Topology& Counties() {
  static const real_map::Topology map = real_map::Read(TRV_REAL_MAP_FILE, "counties");
  return map;
}

// The parts that have a marker: those of non-zero area.
std::vector<const real_map::Part*> Marked(const real_map::Topology& map) {
  std::vector<const real_map::Part*> marked;
  for (const real_map::Part& part : map.Parts)
    if (part.Area > 0) marked.push_back(&part);
  return marked;
}

// Points of the projection as GDAL gives them (gdaltransform -s_srs EPSG:4326 -t_srs EPSG:5070).
TEST(ConusAlbers, PutsPointsWhereGdalPutsThem) {
  struct Case {
    double lon, lat, x, y;
  };
  const Case cases[] = {{-96, 23, 0, 0},
                        {-77.0365, 38.8977, 1618600.04927957, 1925474.64332171},
                        {-122.4194, 37.7749, -2275431.91474504, 1955935.41713777},
                        {-157.8583, 21.3069, -6127190.94629228, 1884259.0879991},
                        {-149.9003, 61.2181, -3091177.26236514, 5076132.67985915},
                        {179.77847, 51.5, -5242929.64148092, 5649462.20579635},
                        {-68.0, 47.0, 2108589.83193759, 2980588.53390783},
                        {-96, 45.5, 0, 2501326.09421765}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << ", " << c.lat);
    const TUPoint p = real_map::ConusAlbers(c.lon, c.lat);
    EXPECT_NEAR(c.x, p.x, 1e-4);
    EXPECT_NEAR(c.y, p.y, 1e-4);
  }
}

// Two squares of a degree side by side on a shared arc, the left one with a square hole (with a
// zero-length step), and a county of two parts: arcs decoded by their deltas and the transform, run
// backwards by their complement, a ring's arcs joined where they meet, the hole taken out of the area.
TEST(TopologyRead, DecodesTheArcsAndRunsTheRingsAlongThem) {
  const fs::path file = fs::temp_directory_path() / "real_map_read_test.json";
  {
    std::ofstream out(file);
    out << R"({"type":"Topology","transform":{"scale":[0.25,0.25],"translate":[-100,30]},
      "objects":{"counties":{"type":"GeometryCollection","geometries":[
        {"type":"Polygon","arcs":[[0,1],[2]],"id":"01","properties":{"name":"Left"}},
        {"type":"MultiPolygon","arcs":[[[-1,3]],[[4]]],"id":"02","properties":{"name":"Right"}}]}},
      "arcs":[[[4,0],[0,4]],[[4,4],[-4,0],[0,-4],[4,0]],[[1,1],[0,2],[0,0],[2,0],[0,-2],[-2,0]],
              [[4,0],[4,0],[0,4],[-4,0]],[[40,40],[1,0],[0,1],[-1,0],[0,-1]]]})";
  }
  const real_map::Topology map = real_map::Read(file.string(), "counties");
  fs::remove(file);
  const auto at = [](double lon, double lat) { return voronoi_partition::detail::Mm(real_map::ConusAlbers(lon, lat)); };
  ASSERT_EQ(5u, map.Arcs.size());
  EXPECT_EQ((std::vector<TUPoint>{at(-99, 30), at(-99, 31)}), map.Arcs[0]);
  ASSERT_EQ(3u, map.Parts.size());
  EXPECT_EQ("Left 01", map.Parts[0].Name);
  EXPECT_EQ("Right 02", map.Parts[1].Name);
  EXPECT_EQ("Right 02 part 2", map.Parts[2].Name);
  const std::vector<std::vector<TUPoint>> left = real_map::PartRings(map, map.Parts[0]);
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ((std::vector<TUPoint>{at(-99, 30), at(-99, 31), at(-100, 31), at(-100, 30), at(-99, 30)}), left[0]);
  EXPECT_EQ((std::vector<TUPoint>{at(-99.75, 30.25), at(-99.75, 30.75), at(-99.75, 30.75), at(-99.25, 30.75),
                                  at(-99.25, 30.25), at(-99.75, 30.25)}),
            left[1]);
  EXPECT_EQ((std::vector<TUPoint>{at(-99, 31), at(-99, 30), at(-98, 30), at(-98, 31), at(-99, 31)}),
            real_map::PartRings(map, map.Parts[1])[0]);
  // The projection turns a square a degree east about the cone's apex: the right square is the left
  // one turned, and the hole, a quarter of the left one in degrees, a quarter of it within 1%.
  EXPECT_NEAR(0.75, map.Parts[0].Area / map.Parts[1].Area, 0.01);
  EXPECT_TRUE(map.Parts[0].Valid);
  EXPECT_GT(map.Parts[2].Area, 0);
}

// A LINE per arc, a CONTUR per marked part naming the arcs of all its rings, a POZEMLIMOTI row per
// contour. The header's window holds the map.
void WriteCad4(const std::string& path, const real_map::Topology& map) {
  using formatbank::CAD4LinePoint;
  const formatbank::TDateTime birth{40000};
  TUWindow window{1e300, 1e300, -1e300, -1e300};
  for (const std::vector<TUPoint>& arc : map.Arcs)
    for (const TUPoint& p : arc)
      window = {std::min(window.XMin, p.x), std::min(window.YMin, p.y), std::max(window.XMax, p.x),
                std::max(window.YMax, p.y)};
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  cad4_contour_map::WriteHeader(w, cad4_contour_map::kEkatte, {}, false, window);
  w.StartLAYER("CADASTER");
  int point = 0;
  for (std::size_t a = 0; a < map.Arcs.size(); ++a) {
    std::vector<CAD4LinePoint> points;
    double length = 0;
    const std::vector<TUPoint>& p = map.Arcs[a];
    for (std::size_t i = 0; i < p.size(); ++i) {
      points.push_back({++point, p[i].x, p[i].y, 0, 0, 0});
      if (i > 0) length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    }
    w.PutLINE(0, static_cast<int>(a) + 1, 2, birth, formatbank::kNullDate, length, points.data(),
              static_cast<int>(points.size()));
  }
  const std::vector<const real_map::Part*> marked = Marked(map);
  for (std::size_t c = 0; c < marked.size(); ++c) {
    std::vector<int> lines;
    for (const std::vector<int>& ring : marked[c]->Rings)
      for (const int ref : ring) {
        const int line = (ref >= 0 ? ref : ~ref) + 1;
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
      }
    w.PutCONTUR(2, cad4_contour_map::Ident(static_cast<int>(c)), marked[c]->Inside.x, marked[c]->Inside.y, birth,
                formatbank::kNullDate, lines.data(), static_cast<int>(lines.size()));
  }
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(static_cast<int>(map.Arcs.size()));
  w.PutNUMCONTURS(static_cast<int>(marked.size()));
  w.EndControl();
  cad4_contour_map::WritePropertyRows(w, static_cast<int>(marked.size()));
}

// A closed polyline per ring, on one layer; the last point, the first again, is left out.
void WriteDxf(const std::string& path, const real_map::Topology& map) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  char number[96];
  for (const real_map::Part& part : map.Parts)
    for (const std::vector<TUPoint>& ring : real_map::PartRings(map, part)) {
      out << "0\nLWPOLYLINE\n8\nL\n90\n" << ring.size() - 1 << "\n70\n1\n";
      for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        std::snprintf(number, sizeof number, "10\n%.3f\n20\n%.3f\n", ring[i].x, ring[i].y);
        out << number;
      }
    }
  out << "0\nENDSEC\n0\nEOF\n";
}

// Fails with the items, one a line, unless there are none.
void ExpectNone(const std::vector<std::string>& items, const char* what) {
  if (items.empty()) return;
  std::string lines;
  for (const std::string& item : items) lines += "\n  " + item;
  ADD_FAILURE() << items.size() << " " << what << ":" << lines;
}

using MarkerKey = std::pair<std::int64_t, std::int64_t>;

// What came of every marked part: formed to the area of its face, which is GEOS's area of it where
// no line crosses it; or not formed, named with its reason, which only a part that a line crosses
// uncut may be.
void ExpectParts(const real_map::Topology& map, TPrimitivePG& pg, const std::map<MarkerKey, std::string>& reasons,
                 bool crossing) {
  const std::vector<const real_map::Part*> marked = Marked(map);
  std::map<MarkerKey, std::size_t> byMarker;
  for (std::size_t i = 0; i < marked.size(); ++i) byMarker[KeyOf(marked[i]->Inside)] = i;
  std::vector<bool> met(marked.size(), false);
  std::vector<std::string> wrongArea, unformed, unnamed, refused;
  TFind find;
  for (bool hit = find.FindFirst(&pg, kWholePlane, 0, nullptr); hit; hit = find.FindNext()) {
    const auto at = byMarker.find(KeyOf(pg.Get_Pos()));
    if (at == byMarker.end()) continue;
    met[at->second] = true;
    const real_map::Part& part = *marked[at->second];
    std::ostringstream told;
    told.precision(15);
    told << part.Name << (part.Valid ? "" : " (invalid)") << " at (" << std::fixed << std::setprecision(3)
         << part.Inside.x << ", " << part.Inside.y << ")";
    for (const TUPoint& node : part.Crossings) told << " crossed at (" << node.x << ", " << node.y << ")";
    told << std::setprecision(4);
    if (pg.Get_IsFormed()) {
      if (std::fabs(pg.Get_Area() - part.FaceArea) > 1e-9 * part.FaceArea) {
        told << ": " << pg.Get_Area() << " for " << part.FaceArea;
        if (!part.Clean()) told << " (GEOS's polygon " << part.Area << ")";
        wrongArea.push_back(told.str());
      }
      continue;
    }
    const auto reason = reasons.find(KeyOf(part.Inside));
    if (reason == reasons.end())
      unnamed.push_back(told.str());
    else
      (part.Clean() || crossing ? unformed : refused).push_back(told.str() + ": " + reason->second);
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < met.size(); ++i)
    if (!met[i]) missing.push_back(marked[i]->Name);
  ExpectNone(missing, "parts without their polygon");
  ExpectNone(unnamed, "parts not formed whose reason nobody told");
  ExpectNone(unformed, "parts not formed");
  ExpectNone(wrongArea, "parts formed to another area than GEOS's of their face");
  std::printf("%zu parts of non-zero area, %zu crossed uncut and refused with their reason:\n", marked.size(),
              refused.size());
  for (const std::string& r : refused) std::printf("  %s\n", r.c_str());
}

// The marker of an import's report on a contour ("Контурът с маркер в точка (x, y) не е формиран:
// why"), and its reason; nothing for a report on anything else.
bool ContourReport(const std::string& text, MarkerKey& marker, std::string& reason) {
  static const std::string head = "Контурът с маркер в точка (", tail = ") не е формиран";
  if (text.rfind(head, 0) != 0) return false;
  const std::size_t close = text.find(tail, head.size());
  if (close == std::string::npos) return false;
  TUPoint at{};
  if (std::sscanf(text.c_str() + head.size(), "%lf, %lf", &at.x, &at.y) != 2) return false;
  marker = KeyOf(at);
  reason = text.substr(close + tail.size());
  if (reason.rfind(": ", 0) == 0) reason.erase(0, 2);
  return true;
}

class RealMapImport : public program_test::ProgramTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    window_->resize(1366, 768);
    window_->show();
    CMapDocument& made = NewMap("Карта", cad4_contour_map::kEkatte);
    ASSERT_TRUE(made.GetLayer(kCadastreLid, true));
    const std::string folder = made.Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
    ASSERT_TRUE(window_->OpenMap(folder));
    ASSERT_TRUE(manager_->Document->SetCurrentLayer(kCadastreLid, true));
  }

  TLayer& Cadastre() { return *manager_->Document->Map.GetLayer(kCadastreLid); }

  // The register's area of every property, by its identifier.
  std::map<std::string, double> RegisterAreas() {
    std::map<std::string, double> areas;
    for (const std::string& row : import_test::Rows(manager_->Document->RegisterOf(kCadastreLid)->Database,
                                                    "SELECT IDENTM || '.' || IDENTI, GRAREA FROM IMOTI")) {
      const std::size_t bar = row.find('|');
      if (bar + 1 < row.size()) areas[row.substr(0, bar)] = std::stod(row.substr(bar + 1));
    }
    return areas;
  }

  // "Експорт..." of the cadastre as a CAD4 file: the area of every contour as the file gives it.
  std::map<std::string, double> ExportedAreas() {
    const std::string file = (dir_ / "export.cad").string();
    whenModal<TExportDlg>([&](TExportDlg* dialog) {
      whenModal<TImportErrorsDlg>([](TImportErrorsDlg* errors) { errors->accept(); });
      dialog->cbType->setCurrentIndex(0);
      dialog->edFile->setText(QString::fromStdString(file));
      QTest::mouseClick(dialog->ExportBtn, Qt::LeftButton);
    });
    Act("acExport")->trigger();
    std::map<std::string, double> areas;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string keyword, ident;
      double area = 0;
      if (words >> keyword >> ident >> area && keyword == "CONTUR_AREA") areas[ident] = area;
    }
    return areas;
  }
};

std::string Crossing(const ::testing::TestParamInfo<bool>& info) { return info.param ? "crossing" : "uncut"; }

TEST_P(RealMapImport, Cad4EveryPartIsOneParcelOfItsAreaAndTheExportWritesTheRegistersArea) {
  const real_map::Topology& map = Counties();
  const std::string file = (dir_ / "counties.cad").string();
  WriteCad4(file, map);
  std::vector<std::pair<int, std::string>> reported;
  bool ran = false;
  whenModal<TImportDlg>([&](TImportDlg* dialog) {
    ran = true;
    EXPECT_FALSE(dialog->cbIntersect->isChecked()) << "the default";
    whenModal<TImportErrorsDlg>([&](TImportErrorsDlg* errors) {
      for (const TGraphError& e : errors->Lists.GraphErrors) reported.emplace_back(e.line, e.text);
      errors->accept();
    });
    dialog->cbIntersect->setChecked(GetParam());
    dialog->edFile->setText(QString::fromStdString(file));
    dialog->ImportBtn->click();
  });
  Act("acImport")->trigger();
  ASSERT_TRUE(ran);
  ASSERT_TRUE(manager_->IsDocumentOpen());
  EXPECT_EQ(Errors(), std::vector<std::string>{});

  std::map<MarkerKey, std::string> reasons;
  std::vector<std::string> others;
  for (const auto& [line, text] : reported) {
    MarkerKey marker;
    std::string reason;
    if (ContourReport(text, marker, reason))
      reasons[marker] = reason;
    else
      others.push_back("line " + std::to_string(line) + " of the file: " + text);
  }
  ExpectNone(others, "reports on anything but a contour not formed");
  ExpectParts(map, *Cadastre().Get_PG(), reasons, GetParam());

  // The register holds every formed parcel's area, and the export writes it.
  std::map<MarkerKey, double> formed;
  TFind find;
  TPrimitivePG& pg = *Cadastre().Get_PG();
  for (bool hit = find.FindFirst(&pg, kWholePlane, 0, nullptr); hit; hit = find.FindNext())
    if (pg.Get_IsFormed()) formed[KeyOf(pg.Get_Pos())] = pg.Get_Area();
  const std::vector<const real_map::Part*> marked = Marked(map);
  const std::map<std::string, double> registered = RegisterAreas(), exported = ExportedAreas();
  std::vector<std::string> differing;
  for (std::size_t c = 0; c < marked.size(); ++c) {
    const auto polygon = formed.find(KeyOf(marked[c]->Inside));
    if (polygon == formed.end()) continue;
    const std::string ident = cad4_contour_map::Ident(static_cast<int>(c));
    const auto kept = registered.find(ident), written = exported.find(ident);
    std::ostringstream told;
    told.precision(15);
    told << marked[c]->Name << " (" << ident << "): polygon " << polygon->second << ", register "
         << (kept == registered.end() ? std::string("none") : std::to_string(kept->second)) << ", CONTUR_AREA "
         << (written == exported.end() ? std::string("none") : std::to_string(written->second));
    if (kept == registered.end() || written == exported.end() ||
        std::fabs(kept->second - polygon->second) > 1e-9 * polygon->second ||
        std::fabs(written->second - kept->second) > 0.0005 + 1e-12 * kept->second)
      differing.push_back(told.str());
  }
  ExpectNone(differing, "parcels whose register or export holds another area");
}

TEST_P(RealMapImport, DxfEveryPartIsOneParcelOfItsArea) {
  const real_map::Topology& map = Counties();
  const std::string file = (dir_ / "counties.dxf").string();
  WriteDxf(file, map);
  bool ran = false;
  const std::size_t mark = boxes_.size();
  whenModal<drawlink::TImportDXFDlg>([&](drawlink::TImportDXFDlg* d) {
    ran = true;
    EXPECT_FALSE(d->DXFImpSettings->cbIntersect->isChecked()) << "the default";
    d->DXFImpSettings->cbIntersect->setChecked(GetParam());
    d->edFile->setText(QString::fromStdString(file));
    QTest::keyClick(d->edFile, Qt::Key_Return);
    EXPECT_NE(d->Drawing(), nullptr);
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    QTest::mouseClick(d->btnEnd, Qt::LeftButton);
  });
  Act("acDXFImport")->trigger();
  ASSERT_TRUE(ran);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  ASSERT_LT(mark, boxes_.size());
  EXPECT_NE(std::string::npos, boxes_.back().text.find("\nОтказани: 0")) << boxes_.back().text;

  // A marker in every part, formed and nested as the map view's commands do it.
  TLayer& layer = Cadastre();
  layer.BeginRedaction(TLayer::WindToQuad(kWholePlane), "");
  TPrimitivePG* pg = layer.Get_PG();
  std::map<int, TUPoint> markerOf;
  for (const real_map::Part* part : Marked(map)) {
    pg->InsertRecord();
    pg->Set_Pos(part->Inside);
    pg->Set_PGType(0);
    pg->Set_Window({part->Inside.x, part->Inside.y, part->Inside.x, part->Inside.y});
    markerOf[pg->Get_Info()] = part->Inside;
    pg->PostRecord(true, true);
  }
  CPolygonFormer former(nullptr, nullptr);
  std::map<MarkerKey, std::string> reasons;
  former.SetPolygonRefused([&](int info, const std::string& reason) { reasons[KeyOf(markerOf[info])] = reason; });
  EXPECT_EQ(CPolygonFormer::kDone, former.FormPolygons(pg, kWholePlane));
  EXPECT_EQ(CPolygonFormer::kDone, former.SetSurroundingPolygons(pg, kWholePlane));
  ExpectParts(map, *pg, reasons, GetParam());
  layer.ApplyRedaction();
}

INSTANTIATE_TEST_SUITE_P(Crossing, RealMapImport, ::testing::Bool(), Crossing);

}  // namespace real_map_import_test
