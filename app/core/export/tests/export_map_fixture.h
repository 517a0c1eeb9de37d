// The map the export tests write: made by the map document in a scratch folder and filled by the
// import engine (a cadastre layer with formed parcels and their registers, the project layer, a
// forestry plan), with the helpers that read a written file back line by line.
#pragma once

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/export/export_flags.h"
#include "app/core/import/common_import.h"
#include "app/core/import/error_mngr_impl.h"
#include "app/core/import/import_error_lists.h"
#include "app/core/import/tests/scripted_progress.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formatbank/date_time.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"
#include "shapecore/polygon_former.h"
#include "shapecore/polygon_forming.h"
#include "utils/cp1251.h"
#include "utils/mik.h"

namespace export_test {

using formatbank::TZEMReader;

inline constexpr int kMapEkatte = 68134;
// 15.06.2026 12:00 and 01.01.2030, as the layer database counts days.
inline constexpr TDateTime kNow = 46188.5;

inline std::string Square(int number, double x, double y, int lineClass = 1) {
  const auto v = [](int n, double px, double py) {
    return std::to_string(n) + " " + std::to_string(py) + " " + std::to_string(px) + " 0; ";
  };
  return "L 1 " + std::to_string(number) + " " + std::to_string(lineClass) + " 0\n" + v(1, x, y) + v(2, x + 100, y) +
         v(3, x + 100, y + 100) + v(4, x, y + 100) + v(5, x, y) + "\n";
}
inline std::string Contour(int type, const std::string& number, double x, double y, const std::string& lines) {
  return "C " + std::to_string(type) + " " + number + " " + std::to_string(y) + " " + std::to_string(x) + "\n" + lines +
         "\n";
}
inline std::string Block(const std::string& name, const std::string& body) {
  return "LAYER " + name + "\n" + body + "END_LAYER\nCONTROL " + name + "\nEND_CONTROL\n";
}
inline const std::string kZemHeader =
    "HEADER\nVERSION 2.00\nEKNM 68134\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Фирма\n"
    "REFERENCE 0 0\nWINDOW 0 0 10000 10000\nCOORDTYPE 1970, БГС\nEND_HEADER\n";
// Two parcels, a geodetic point, a symbol, a text and a
// project line (class 203) that the import puts into the project layer; a forest plan.
inline const std::string kProjectLine = Square(13, 1400, 2000, 203);
inline const std::string kCadaster = Square(11, 1000, 2000) + Square(12, 1200, 2000) + kProjectLine +
                                     "P 1 1234567 2050 1050 10.5 1 2\n" + "S 4 1 2020 1020 50 0\nT 5 1 2080 1080\n\"" +
                                     WinToMik("Надпис") + "\"\n" + Contour(1, "12000300", 1050, 2050, "11") +
                                     Contour(1, "12000400", 1250, 2050, "12");
inline const std::string kForest = Square(21, 3000, 2000) + Contour(1, "11", 3050, 2050, "21");

// The area of a polygon with holes as GEOS computes it: rings of corner and size.
inline double GeosArea(const std::vector<std::pair<TUPoint, double>>& rings) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  const auto ring = [ctx](TUPoint at, double size) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 5, 2);
    const TUPoint corners[] = {at, {at.x + size, at.y}, {at.x + size, at.y + size}, {at.x, at.y + size}, at};
    for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, corners[i].x, corners[i].y);
    return GEOSGeom_createLinearRing_r(ctx, seq);
  };
  std::vector<GEOSGeometry*> holes;
  for (std::size_t i = 1; i < rings.size(); ++i) holes.push_back(ring(rings[i].first, rings[i].second));
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, ring(rings[0].first, rings[0].second), holes.data(),
                                                   static_cast<unsigned>(holes.size()));
  double area = -1;
  GEOSArea_r(ctx, polygon, &area);
  GEOSGeom_destroy_r(ctx, polygon);
  GEOS_finish_r(ctx);
  return area;
}

class ExportMapTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    shell_test::MapDocumentTest::SetUp();
    doc_ = &NewMap("  Карта  ", kMapEkatte);
    doc_->Zona = 7;
    doc_->UserAttributes[6] = " Фирма ООД ";
    ASSERT_TRUE(doc_->GetLayer(kCadastreLid, true));
    std::string cadaster = kCadaster;
    if (!withForestAndProject_) cadaster.erase(cadaster.find(kProjectLine), kProjectLine.size());
    Import<TZEMReader>(
        "map.zem", kZemHeader + Block("CADASTER", cadaster) + (withForestAndProject_ ? Block("LESO", kForest) : ""));
    for (std::int32_t i = 0; i < lists_.GraphErrors.Count(); ++i) ADD_FAILURE() << lists_.GraphErrors[i].text;
    out_ = (dir_ / "out.cad").string();
    progress_ = ScriptedProgress();
  }

  template <class TReader>
  void Import(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << cp1251::encode(text);
    CSemCommonImport<TReader> import(path, &progress_, &sink_, doc_, kCadastreLid, &filters_, true, false, false,
                                     false);
    import.Execute();
  }

  // The objects are born on the day the import ran: that date reads "днес".
  std::vector<std::string> Lines() const {
    std::ifstream in(out_, std::ios::binary);
    std::string text = cp1251::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string today = formatbank::FormatDate({day_number::Today()});
    for (std::size_t at; (at = text.find(today)) != std::string::npos;) text.replace(at, today.size(), "днес");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  // The lines of the LAYER or CONTROL block of the name.
  static std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& start,
                                          const std::string& end) {
    const auto from = std::find(lines.begin(), lines.end(), start);
    if (from == lines.end()) return {};
    return {from + 1, std::find(from, lines.end(), end)};
  }

  // Parcel 12.5 in parcel 12.3 with the island parcel 12.6 in its hole. Parcel 12.3 is then freed
  // and formed again, as after an edit of its line, and the main program's nesting command runs
  // over them; parcel 12.4 is freed and left so.
  void NestAndFreeParcels() {
    const auto v = [](int n, double x, double y) {
      return std::to_string(n) + " " + std::to_string(y) + " " + std::to_string(x) + " 0; ";
    };
    const auto square = [&](int line, double x, double y, double size) {
      return "L 1 " + std::to_string(line) + " 1 0\n" + v(1, x, y) + v(2, x + size, y) + v(3, x + size, y + size) +
             v(4, x, y + size) + v(5, x, y) + "\n";
    };
    Import<TZEMReader>("nested.zem",
                       kZemHeader + Block("CADASTER", square(15, 1020, 2020, 60) + square(16, 1040, 2040, 20) +
                                                          Contour(1, "12000500", 1025, 2025, "15") +
                                                          Contour(1, "12000600", 1045, 2045, "16")));
    TLayer& layer = *doc_->GetLayer(kCadastreLid, true);
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    TPrimitivePG& pg = *layer.Get_PG();
    const auto polygonAt = [&](double x, double y) {
      for (bool more = pg.FindFirst({x - 1, y - 1, x + 1, y + 1}, 0, nullptr); more; more = pg.FindNext())
        if (pg.Get_Pos().x == x && pg.Get_Pos().y == y) return pg.Get_Info();
      return 0;
    };
    const int outer = polygonAt(1050, 2050);
    ASSERT_NE(outer, 0);
    ASSERT_EQ(PG_Free(&pg, 0, 0), 0);
    ASSERT_EQ(PG_Forming(&pg, outer), 0);
    CPolygonFormer(nullptr, nullptr).SetSurroundingPolygons(&pg, {0, 0, 10000, 10000});
    ASSERT_NE(polygonAt(1250, 2050), 0);
    ASSERT_EQ(PG_Free(&pg, 0, 0), 0);
    layer.ApplyRedaction();
  }
  // The areas GEOS gives the faces of that map, by property.
  static std::map<int, double> NestedFaceAreas() {
    return {{3, GeosArea({{{1000, 2000}, 100}, {{1020, 2020}, 60}})},
            {4, GeosArea({{{1200, 2000}, 100}})},
            {5, GeosArea({{{1020, 2020}, 60}, {{1040, 2040}, 20}})},
            {6, GeosArea({{{1040, 2040}, 20}})}};
  }
  // Sets the register's area of property 12.<property>; null leaves none.
  void SetRegisterArea(int property, const char* area) {
    auto& cadastre = *doc_->RegisterOf<CSDCadaster>(kCadastreLid);
    cadastre.Imoti().Open();
    db::Query(cadastre.Database, std::string("UPDATE IMOTI SET GRAREA = ") + area +
                                     " WHERE IDENTM = 12 AND IDENTI = " + std::to_string(property))
        .exec();
    cadastre.Close();
  }
  // The CONTUR_AREA values of the CONTROL block of written lines, by contour, and what the error
  // list got about contours since `before`.
  struct WrittenAreas {
    std::map<std::string, std::string> Values;
    std::vector<std::string> Told;
  };
  WrittenAreas AreasOf(const std::vector<std::string>& lines, std::int32_t before) const {
    WrittenAreas written;
    for (const std::string& line : Section(lines, "CONTROL CADASTER", "END_CONTROL"))
      if (line.starts_with("CONTUR_AREA "))
        written.Values[line.substr(12, line.find(' ', 12) - 12)] = line.substr(line.rfind(' ') + 1);
    for (std::int32_t i = before; i < lists_.GraphErrors.Count(); ++i)
      if (lists_.GraphErrors[i].text.starts_with("Контур")) written.Told.push_back(lists_.GraphErrors[i].text);
    return written;
  }

  // A fixture for a format without forest and project layers leaves the forest plan and the
  // project line out.
  bool withForestAndProject_ = true;
  CMapDocument* doc_ = nullptr;
  ScriptedProgress progress_;
  TImportFilters filters_;
  TImportErrorLists lists_{"in.zem"};
  CErrorMngrImpl sink_{lists_};
  CADExportFlags flags_;
  std::string out_;
};

// The records of a kind in a block: lines that start with the letter and a blank.
inline std::vector<std::string> Records(const std::vector<std::string>& block, char kind) {
  std::vector<std::string> records;
  for (const std::string& line : block)
    if (line.size() > 1 && line[0] == kind && line[1] == ' ') records.push_back(line);
  return records;
}

}  // namespace export_test
