// The class tables a new map's layers get from the program's templates against what the imports
// make of a file: every class a format names stands in the layers of the kinds its records go to,
// and a file with one record of each class imports without a user-index warning.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/import/import_rules.h"
#include "app/core/import/point_imports.h"
#include "app/core/import/q97_codes.h"
#include "app/core/import/q97_import.h"
#include "app/core/import/rgo_import.h"
#include "app/core/import/tests/point_formats_fixture.h"
#include "formatbank/point_name.h"
#include "layerstore/user_objects.h"
#include "utils/cp1251.h"

namespace shipped_classes_test {

using namespace point_formats_test;

// The Q97 layer types of the three layers its records go to.
constexpr int kQ97Target = 1;
constexpr int kQ97Lines = 85, kQ97Signs = 200, kQ97Texts = 60, kQ97Points = 40;
// Every point code the point formats read, Latin and Cyrillic, and one they do not know.
const char* const kPointCodes[] = {"TT", "тт", "GP", "ПП", "pp", "ПТ", "PT", "OT", "ОТ", "ЛТ",
                                   "LT", "ГЗ", "GZ", "СС", "CC", "пт", "НР", "HP", "ZZ"};

using ClassSet = std::set<std::pair<int, int>>;  // (primitive kind, user index)

// The classes the Q97 import gives the records of a layer type.
ClassSet Q97Classes(int layerType) {
  ClassSet classes;
  for (int code = 1; code <= kQ97Lines + 1; ++code)
    classes.insert({prim_kind::Chain, q97_codes::LineUserIndex(code, layerType)});
  for (const int own : {11, 25, 56, 57, 58, 59, 61, 176, 177})
    classes.insert({prim_kind::Chain, q97_codes::LineUserIndex(own, layerType)});
  for (int code = 1; code <= kQ97Signs; ++code) classes.insert({prim_kind::Symbol, q97_codes::SignUserIndex(code)});
  for (int type = 1; type <= kQ97Texts; ++type) classes.insert({prim_kind::Text, q97_codes::TextUserIndex(type)});
  for (int code = 1; code <= kQ97Points; ++code) classes.insert({prim_kind::GeoPoint, q97_codes::PointUserIndex(code)});
  classes.insert({prim_kind::GeoPoint, q97_codes::kVPointUserIndex});
  classes.insert({prim_kind::GeoPoint, q97_codes::kTerrainUserIndex});
  return classes;
}

class ShippedClassesTest : public PointFormatsTest {
protected:
  // The classes of the set that the layer's table lacks, as "kind;index".
  std::vector<std::string> Missing(int lid, const ClassSet& classes) {
    TLayer* layer = doc_->GetLayer(lid, true);
    EXPECT_TRUE(layer) << lid;
    std::vector<std::string> missing;
    if (!layer) return missing;
    for (const auto& [kind, index] : classes)
      if (!layer->Get_UO()->FindRecord(kind, index))
        missing.push_back(std::to_string(kind) + ";" + std::to_string(index));
    return missing;
  }
  std::string ClassName(int lid, int kind, int index) {
    TUserObjects* uo = doc_->GetLayer(lid, true)->Get_UO();
    return uo->FindRecord(kind, index) ? uo->Get_Name() : "(none)";
  }
};

TEST_F(ShippedClassesTest, EveryClassAnImportGivesStandsInTheLayersItsRecordsGoTo) {
  // The engine's contours of the CAD and ZEM formats, by layer block and the layer it fills.
  const std::pair<const char*, int> blocks[] = {
      {import_rules::kCadasterName, kCadastreLid},        {import_rules::kCadasterName, kOldCadastreLid},
      {import_rules::kCadasterName, kProjectCadastreLid}, {import_rules::kCadasterName, kAuxiliaryCadastreLid},
      {import_rules::kRegplanName, kRegulationLid},       {import_rules::kLesoName, kForestryLid}};
  for (const auto& [block, lid] : blocks) {
    ClassSet contours;
    for (int type = 0; type <= 4; ++type) contours.insert({prim_kind::Polygon, import_rules::PolygonType(type, block)});
    EXPECT_EQ(std::vector<std::string>{}, Missing(lid, contours)) << block << " " << lid;
  }
  // Q97 into the target layers, the regulation layer and the utility lines; its contour markers.
  for (const int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid}) {
    ClassSet q97 = Q97Classes(kQ97Target);
    q97.insert({{prim_kind::Polygon, 0}, {prim_kind::Polygon, 1}});
    EXPECT_EQ(std::vector<std::string>{}, Missing(lid, q97)) << lid;
  }
  ClassSet regulation = Q97Classes(q97_codes::kRegulationType);
  regulation.insert({{prim_kind::Polygon, 5}, {prim_kind::Polygon, 6}});
  EXPECT_EQ(std::vector<std::string>{}, Missing(kRegulationLid, regulation));
  EXPECT_EQ(std::vector<std::string>{}, Missing(kConduitsLid, Q97Classes(q97_codes::kUtilityType)));
  // The point formats into the cadastral layers, with the lines of RGO; the CAD4 entrance arrow.
  ClassSet points{{prim_kind::Chain, CRGOImport::kLineUserIndex}, {prim_kind::Symbol, 196}};
  for (const char* code : kPointCodes)
    points.insert({prim_kind::GeoPoint, formatbank::StringToType(cp1251::encode(code))});
  for (const int lid : {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid})
    EXPECT_EQ(std::vector<std::string>{}, Missing(lid, points)) << lid;
  // One numbering of polygon classes over the kinds.
  EXPECT_EQ("Поземлен имот", ClassName(kCadastreLid, prim_kind::Polygon, 0));
  EXPECT_EQ("Сграда", ClassName(kCadastreLid, prim_kind::Polygon, 1));
  EXPECT_EQ("Самостоятелен обект", ClassName(kCadastreLid, prim_kind::Polygon, 2));
  EXPECT_EQ("Квартал", ClassName(kCadastreLid, prim_kind::Polygon, 3));
  EXPECT_EQ("Урегулиран поземлен имот", ClassName(kRegulationLid, prim_kind::Polygon, 5));
  EXPECT_EQ("Квартал", ClassName(kRegulationLid, prim_kind::Polygon, 6));
  EXPECT_EQ("Подотдел", ClassName(kForestryLid, prim_kind::Polygon, 7));
  EXPECT_EQ("Отдел", ClassName(kForestryLid, prim_kind::Polygon, 8));
}

// One record of each class of Q97 into each of its layers, and one point of each code of KOR and
// RGO: no record is taken down to class 0.
TEST_F(ShippedClassesTest, AFileWithOneRecordOfEachClassImportsWithoutAUserIndexWarning) {
  std::string q97;
  double x = 1000;
  const auto at = [&](double y) {
    x += 10;
    return " " + Number(x) + " " + Number(y) + " ";
  };
  for (const int layerType : {kQ97Target, q97_codes::kRegulationType, q97_codes::kUtilityType}) {
    const std::string type = std::to_string(layerType);
    // Lines of class 1 as "L number code class 0 type 0" and their vertices, y first.
    for (int code = 1; code <= kQ97Lines + 1; ++code) {
      x += 10;
      q97 += "L 1 " + std::to_string(code) + " 1 0 " + type + " 0\n0 " + Number(x) + "\n5 " + Number(x) + "\n";
    }
    for (int code = 1; code <= kQ97Signs; ++code) q97 += "S 1 " + std::to_string(code) + at(20) + "0 " + type + "\n";
    for (int text = 1; text <= kQ97Texts; ++text)
      q97 += "I 1" + at(40) + std::to_string(text) + " 0 0 0 0 0 0 0 0 0 " + type + "\n\"Т\"\n";
    for (int code = 1; code <= kQ97Points; ++code)
      q97 += "G " + std::to_string(code) + " " + std::to_string(code) + " 1 3" + at(60) + "10 0.01 0.02 100000000 " +
             type + "\n";
    q97 += "V 1 0" + at(80) + type + "\nT 1" + at(80) + "12.5 " + type + "\n";
    // An inner and an outer contour marker.
    q97 += "M 0 12 34 0 1" + at(90) + type + "\nM 0 12 35 0 2" + at(90) + type + "\n";
  }
  TImportFilters filter;
  CQ97Import(Write("all.q97", q97), &progress_, sink_.get(), doc_, kCadastreLid, &filter, false).Execute();
  std::string kor = "Точки\nPAR KORSYS 2 NZON 0\nNo Y X\n";
  int number = 0;
  for (const char* code : kPointCodes) {
    ++number;
    kor += std::string(code) + std::to_string(number) + " 1 " + Number(100.0 * number) + " 10 3 5\n";
  }
  CKORImport(Write("all.kor", kor), &progress_, sink_.get(), doc_, kCadastreLid).Execute();
  for (const std::string& text : GraphTexts())
    EXPECT_EQ(std::string::npos, text.find("Невалидна стойност на потребителски индекс")) << text;
  // Every KOR point and the Q97 points of the target are there.
  EXPECT_EQ(std::size(kPointCodes) + kQ97Points + 2, Points(*target_).size());
}

}  // namespace shipped_classes_test
