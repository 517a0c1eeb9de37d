// The point formats over real maps: KOR and KPT lines as geodetic points with their register rows,
// a file imported twice, the zone of a KOR file, a layer another redaction holds, a stop and a
// failure; RGO stations with their measures, flags and connecting lines; the RGO export's bytes
// for a layer and a window, its filters, refusals and faults, and its file read back by the import.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

#include "app/core/import/point_imports.h"
#include "app/core/import/rgo_export.h"
#include "app/core/import/rgo_import.h"
#include "app/core/import/tests/point_formats_fixture.h"
#include "app/core/import/visible_lists.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "shapecore/visible_points.h"
#include "utils/mik.h"

namespace point_formats_test {

using namespace point_formats_test;

constexpr const char* kKorHead = "Точки\nPAR KORSYS 2 NZON 0\nNo Y X\n";

class KorImportTest : public PointFormatsTest {
protected:
  void Kor(const std::string& body, const std::string& head = kKorHead) {
    CKORImport import(Write("points.kor", head + body), &progress_, sink_.get(), doc_, kCadastreLid);
    import.Execute();
  }
  void Kpt(const std::string& body) {
    CKPTImport import(Write("points.kpt", "Точки\n" + body), &progress_, sink_.get(), doc_, kCadastreLid);
    import.Execute();
  }
};

TEST_F(KorImportTest, EachKorLineIsAPointWithItsRegisterRow) {
  struct Case {
    const char* line;
    std::string point;
    std::vector<std::string> warnings;
  };
  // Lines y x; the class of the name's code; the measures MX, MY and MH, the ninth column unused.
  const Case cases[] = {
      {"TT101 1 4500.5 8500.25 3 120.5 0.01 0.02 0.09 0.03\n", "[101] 2:1/3 8500.25 4500.5 120.5 0.01 0.02 0.03", {}},
      {"TT102 7 10 20 4 5\n", "[102] 2:7/4 20 10 5 - - -", {}},
      {"TT103 1 30 40 3 6 0.5\n", "[103] 2:1/3 40 30 6 0.5 - -", {}},
      // Every class the codes give stands in the layer's table, the one of an unknown code too.
      {"GZ104 1 50 60 3 7\n", "[104] 24:1/3 60 50 7 - - -", {}},
      {"T105 1 70 80 3 8\n", "[105] 23:1/3 80 70 8 - - -", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NewErrors();
    const std::vector<std::string> before = Points(*target_);
    Kor(c.line);
    std::vector<std::string> after = Points(*target_);
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    EXPECT_EQ(std::vector<std::string>{c.point}, made);
    EXPECT_EQ(c.warnings, GraphTexts());
    EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
    ExpectReleased(kCadastreLid);
  }
  // The labels are made at the end: the point's number and height.
  EXPECT_EQ(std::vector<std::string>{"101;120.50"}, shell_test::Labels(*target_, prim_kind::GeoPoint, InfoOf("101")));
  TLayerItem* item = doc_->Map.GetLayerItem(kCadastreLid);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->Visible && item->Selectable);
}

TEST_F(KorImportTest, AFileImportedTwiceUpdatesItsPointsAndRowsAndKeepsTheirVisiblePoints) {
  Kor("TT1 1 10 20 3 5 0.1 0.2 0 0.3\nTT2 1 110 120 3 6\n");
  const int first = InfoOf("1"), second = InfoOf("2");
  ASSERT_NE(0, first);
  // The first point sees the second, with a measure.
  target_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  TVisiblePointInfoArr list;
  list.Add({second, 1234.5});
  ASSERT_EQ(0, ReplaceVisiblePoints(Gs(*target_), first, list));
  target_->ApplyRedaction();
  NewErrors();
  Kor("TT1 2 10 20 4 5 0.4 0.5 0 0.6\nTT2 1 110 120 3 6\n");
  EXPECT_EQ((std::vector<std::string>{"[1] 2:2/4 20 10 5 0.4 0.5 0.6", "[2] 2:1/3 120 110 6 - - -"}), Points(*target_));
  EXPECT_EQ(first, InfoOf("1"));
  const auto kept = Visible(*target_, first);
  ASSERT_EQ(1u, kept.size());
  EXPECT_EQ(second, kept[0].Info);
  EXPECT_EQ(1234.5, kept[0].Value);
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  // Another number at another place is another point, whatever the number.
  Kor("TT1 1 500 500 3 5\n");
  EXPECT_EQ(3u, Points(*target_).size());
}

TEST_F(KorImportTest, TheZoneOfTheFileIsComparedWithTheMapsAndTheCoordinatesStay) {
  struct Case {
    const char* par;
    int mapZone;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"PAR NZON 0 Xo 100 Yo 200\n", 0, {}},
      {"PAR KORSYS 1\n", 0, {}},
      {"PAR NZON 7\n",
       0,
       {"0/1 Зоната на файла (7) се различава от зоната на картата (0); координатите са внесени без преобразуване"}},
      {"PAR NZON 9\n", 9, {}},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.par);
    NewErrors();
    doc_->SetZona(c.mapZone);
    y += 100;
    Kor("TT1 1 " + Number(y) + " 50 3 5\n", std::string("Точки\n") + c.par + "No Y X\n");
    EXPECT_EQ(c.warnings, GraphTexts());
    const std::vector<std::string> points = Points(*target_);
    EXPECT_NE(std::find(points.begin(), points.end(), "[1] 2:1/3 50 " + Number(y) + " 5 - - -"), points.end());
  }
}

TEST_F(KorImportTest, ALayerAnotherRedactionHoldsIsReportedAndGetsNothing) {
  TLayer other(target_->Get_Path(), 0);
  other.BeginRedaction(TQuadWindow{0, 0, 10, 10}, "");
  Kor("TT1 1 10 20 3 5\nTT2 1 30 40 3 5\n");
  other.CancelRedaction();
  ASSERT_EQ(1u, lists_->GraphErrors.Count()) << testing::PrintToString(GraphTexts());
  EXPECT_EQ(0, GraphTexts()[0].rfind("0/2 Грешка при достъп до слоя: ", 0)) << GraphTexts()[0];
  EXPECT_TRUE(Points(*target_).empty());
  ExpectReleased(kCadastreLid);
}

TEST_F(KorImportTest, AStopKeepsThePointsReadBeforeItWithTheirLabels) {
  // The reader asks after each of the two parameters, after the parameter line and after each
  // point: it stops after the second.
  progress_.stopAtQuestion = 5;
  Kor("TT1 1 10 20 3 5\nTT2 1 30 40 3 5\nTT3 1 50 60 3 5\n");
  EXPECT_EQ((std::vector<std::string>{"[1] 2:1/3 20 10 5 - - -", "[2] 2:1/3 40 30 5 - - -"}), Points(*target_));
  EXPECT_EQ(std::vector<std::string>{"2;5.00"}, shell_test::Labels(*target_, prim_kind::GeoPoint, InfoOf("2")));
  ExpectReleased(kCadastreLid);
}

// A KOR import whose second point fails.
class FailingKor : public CKORImport {
public:
  using CKORImport::CKORImport;

protected:
  void PutPoint(int number, int type, int signClass, double x, double y, int heightClass, double height, double mx,
                double my, double ninth, double mh) override {
    if (++points_ == 2) throw Exception("отказ на точка");
    CKORImport::PutPoint(number, type, signClass, x, y, heightClass, height, mx, my, ninth, mh);
  }

private:
  int points_ = 0;
};

TEST_F(KorImportTest, AFailureTakesEveryPointOfTheFileBack) {
  Kor("TT1 1 10 20 3 5\n");
  const Tables before = Snapshot({kCadastreLid});
  FailingKor import(Write("fail.kor", std::string(kKorHead) + "TT2 1 30 40 3 5\nTT3 1 50 60 3 5\n"), &progress_,
                    sink_.get(), doc_, kCadastreLid);
  EXPECT_THROW(import.Execute(), Exception);
  ExpectReleased(kCadastreLid);
  EXPECT_EQ(before, Snapshot({kCadastreLid}));
}

TEST_F(KorImportTest, ALayerWithoutACadastreRegisterIsRefused) {
  ASSERT_TRUE(doc_->GetLayer(kConduitsLid, true));
  CKORImport import(Write("other.kor", std::string(kKorHead) + "TT1 1 10 20 3 5\n"), &progress_, sink_.get(), doc_,
                    kConduitsLid);
  import.Execute();
  EXPECT_EQ(std::vector<std::string>{"19/2 Слоят няма кадастрален регистър на геодезичните точки"}, GraphTexts());
  EXPECT_TRUE(Points(*doc_->Map.GetLayer(kConduitsLid)).empty());
}

TEST_F(KorImportTest, KptLinesTakeFixedClassesAndAHeightOfZeroWhenTheyHaveNone) {
  Kpt("TT1 10 20 5.5\nTT2 30 40\nGZ3 50 60 1\n");
  EXPECT_EQ(
      (std::vector<std::string>{"[1] 2:5/5 20 10 5.5 - - -", "[2] 2:5/5 40 30 0 - - -", "[3] 24:5/5 60 50 1 - - -"}),
      Points(*target_));
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  EXPECT_EQ(std::vector<std::string>{"1;5.50"}, shell_test::Labels(*target_, prim_kind::GeoPoint, InfoOf("1")));
  // Again, after a KOR import gave the first its measures: the point is the same, its row kept.
  NewErrors();
  Kor("TT1 1 10 20 3 5.5 0.1 0.2 0 0.3\n");
  Kpt("TT1 10 20 5.5\n");
  EXPECT_EQ("[1] 2:5/5 20 10 5.5 0.1 0.2 0.3", Point(*target_, InfoOf("1")));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  ExpectReleased(kCadastreLid);
}

// A surveyor's dense detail points, every line against the points before it (of the layer and of
// the file): a place within the tolerance updates the point of its class, a place three tolerances
// away or another class makes a new one; across metre lines and on both sides of zero alike.
TEST_F(KorImportTest, ADenseClusterMeetsEachPointBeforeItWithinTheToleranceOnly) {
  const double eps = target_->Get_DistanceEps();
  ASSERT_GT(eps, 0);
  ASSERT_LE(eps, 0.002) << "the cluster is laid out for a tolerance of a millimetre or so";
  struct Kept {
    std::string nomer;
    int userIndex, sign, height;
    double x, y, h;
    std::string measures;
  };
  std::vector<Kept> model;
  std::string first, second;
  int number = 0;
  const auto text = SixPlaces;
  // One line into the file and the model: the point of its class within the tolerance is updated
  // (its number stays, its place, classes and measures are the line's), else the line is a point.
  const auto line = [&](std::string& file, const char* prefix, int userIndex, double x, double y, double h, int sign) {
    const std::string nomer = std::to_string(++number), measures = text(0.001 * (number % 7 + 1));
    file += prefix + nomer + " " + std::to_string(sign) + " " + text(y) + " " + text(x) + " 3 " + text(h) + " " +
            measures + " " + measures + " 0 " + measures + "\n";
    for (Kept& k : model)
      if (k.userIndex == userIndex && std::hypot(std::hypot(k.x - x, k.y - y), k.h - h) <= eps) {
        k = {k.nomer, userIndex, sign, 3, x, y, h, measures};
        return;
      }
    model.push_back({nomer, userIndex, sign, 3, x, y, h, measures});
  };
  constexpr int kTT = 2, kT = 23;
  const double step = 10 * eps;
  std::vector<TGeoPoint> places;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      places.push_back({(i - 5) * step + 0.5 * eps, (j - 5) * step, 10 + (i % 3) * 0.3 * eps});
  // On metre lines and their crossings (the origin is no point of a file).
  for (const TGeoPoint at : {TGeoPoint{0, 1, 10}, TGeoPoint{1, 0, 10}, TGeoPoint{-1, -1, 10}, TGeoPoint{2, -3, 10}})
    places.push_back(at);
  for (const TGeoPoint& at : places) line(first, "TT", kTT, at.x, at.y, at.h, 1);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TGeoPoint at = places[i];
    switch (i % 5) {
      case 0: line(second, "TT", kTT, at.x, at.y, at.h, 2); break;                      // the same place
      case 1: line(second, "TT", kTT, at.x - 0.6 * eps, at.y, at.h, 2); break;          // within, across lines
      case 2: line(second, "TT", kTT, at.x + 3 * eps, at.y - 3 * eps, at.h, 2); break;  // apart
      case 3: line(second, "T", kT, at.x, at.y, at.h, 2); break;                        // another class
      default:
        // Apart, then twice more within the tolerance of it: the file's own points are met too.
        line(second, "TT", kTT, at.x, at.y + 4 * eps, at.h, 4);
        line(second, "TT", kTT, at.x, at.y + 4.5 * eps, at.h, 5);
        line(second, "TT", kTT, at.x + 0.4 * eps, at.y + 4.5 * eps, at.h + 0.5 * eps, 6);
    }
  }
  Kor(first);
  Kor(second);
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  std::vector<std::string> expected, stored;
  for (const Kept& k : model)
    expected.push_back("[" + k.nomer + "] " + std::to_string(k.userIndex) + ":" + std::to_string(k.sign) + "/" +
                       std::to_string(k.height) + " " + text(k.x) + " " + text(k.y) + " " + text(k.h) + " " +
                       k.measures);
  TPrimitiveGS& gs = Gs(*target_);
  std::vector<int> infos;
  for (bool row = gs.FindFirst(kArea, 1, nullptr); row; row = gs.FindNext()) infos.push_back(gs.Get_Info());
  for (const int info : infos) {
    ASSERT_TRUE(gs.FindRecord(info));
    std::int32_t id = 0;
    TSDGeosetData row;
    ASSERT_TRUE(Cadastre().Geosets().FindGeosetByGrId(info, id) && Cadastre().Geosets().GetGeoset(id, row));
    const TUPoint at = gs.Get_Pos();
    // The three measures are one number in every line.
    ASSERT_TRUE(!row.mx.IsEmpty() && row.mx.Value() == row.my.Value() && row.my.Value() == row.mh.Value());
    stored.push_back("[" + row.nomer + "] " + std::to_string(gs.Get_UserIndex()) + ":" +
                     std::to_string(gs.Get_SBClass()) + "/" + std::to_string(gs.Get_HeightClass()) + " " + text(at.x) +
                     " " + text(at.y) + " " + text(gs.Get_Height()) + " " + text(row.mx.Value()));
  }
  ExpectSamePoints(expected, stored);
  ExpectReleased(kCadastreLid);
}

// --- RGO ------------------------------------------------------------------------------------------

// Points of a KOR file the RGO files name: тт (class 2) 1 to 4, and 5 of an unknown code (class 23,
// which the RGO files write without a code).
// 1 at (1000, 1000), 2 at (1300, 1000), 3 at (1000, 1400), 4 at (1000.5, 1000), 5 at (1005, 1005).
constexpr const char* kStations =
    "TT1 1 1000 1000 3 5\nTT2 1 1000 1300 3 5\nTT3 1 1400 1000 3 5\nTT4 1 1000 1000.5 3 5\nZZ5 1 1005 1005 3 5\n";

class RgoTest : public KorImportTest {
protected:
  void SetUp() override {
    KorImportTest::SetUp();
    Kor(kStations);
    NewErrors();
  }
  void Rgo(const std::string& body) {
    CRGOImport import(Write("stations.rgo", "Видимости\n" + body), &progress_, sink_.get(), doc_, kCadastreLid);
    import.Execute();
  }
  // "Info:value" of the point's list, the Infos named by their register numbers.
  std::vector<std::string> List(const std::string& nomer) {
    std::vector<std::string> entries;
    for (const auto& e : Visible(*target_, InfoOf(nomer))) {
      std::string name = "?";
      for (const char* n : {"1", "2", "3", "4", "5"})
        if (InfoOf(n) == e.Info) name = n;
      entries.push_back(name + ":" + Number(e.Value));
    }
    return entries;
  }
};

TEST_F(RgoTest, AStationGetsItsMeasuresAndLinesToTheMarkedPoints) {
  // From 1: 2 300 m east, marked; 3 400 m north, kept with its measure; 4 half a metre east,
  // unmarked, under a whole metre.
  Rgo("S\tтт1\nN\tтт2\t1\t1\nN\tтт3\t1\t0\nN\tтт4\t0\t0\n");
  const double north = std::numbers::pi / 2;
  EXPECT_EQ((std::vector<std::string>{"2:0", "3:" + Number(4000 + north), "4:0"}), List("1"));
  EXPECT_EQ(std::vector<std::string>{"254 10 1000 1000 1300 1000"}, Chains(*target_));
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  ExpectReleased(kCadastreLid);
}

TEST_F(RgoTest, MeasuresAreTheWholeDistanceAndTheDirectionFromTheXAxis) {
  struct Case {
    TUPoint from, to;
    double value;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {{0, 0}, {300, 0}, 3000},
      {{0, 0}, {0, 400}, 4000 + pi / 2},
      {{0, 0}, {-3, -4}, 50 + std::atan2(-4.0, -3.0) + 2 * pi},
      {{10, 10}, {10, 9.5}, 0 + 3 * pi / 2},
      {{5, 5}, {5, 5}, 0},
  };
  for (const Case& c : cases) {
    const double value = vis_points::Encode(c.from, c.to);
    EXPECT_NEAR(c.value, value, 1e-12) << c.to.x << " " << c.to.y;
    EXPECT_EQ(std::floor(value / 10), std::floor(std::hypot(c.to.x - c.from.x, c.to.y - c.from.y)));
  }
}

TEST_F(RgoTest, MissingPointsAreReportedAndTheStationKeepsItsListWhenNoneIsFound) {
  Rgo("S\tтт1\nN\tтт2\t1\t1\n");
  Rgo("S\tтт1\nN\tтт9\t1\t1\nN\tтт5\t1\t1\n"  // 9 has no row; 5 is of class 23, not тт
      "S\tтт8\nN\tтт2\t1\t1\n"                // the station has no row
      "S\tGZ5\nN\tтт2\t1\t1\n"                // a row of 5, but no point of class 24
      "S\tтт3\nN\tтт9\t1\t1\nN\tтт1\t1\t0\n");
  EXPECT_EQ(std::vector<std::string>{"2:0"}, List("1")) << "a station whose points are all missing keeps its list";
  EXPECT_EQ(std::vector<std::string>{"1:" + Number(4000 + 3 * std::numbers::pi / 2)}, List("3"));
  EXPECT_EQ((std::vector<std::string>{"Грешка при добавяне на г.точка с № 9", "Грешка при добавяне на г.точка с № 5",
                                      "Не е намерена г.точка №8", "Не е намерена г. точка №5",
                                      "Грешка при добавяне на г.точка с № 9"}),
            SemTexts());
}

TEST_F(RgoTest, AStationListedTwiceTakesTheSecondListAndEachLineOnce) {
  Rgo("S\tтт1\nN\tтт2\t1\t1\nN\tтт3\t1\t1\nS\tтт1\nN\tтт2\t1\t1\n");
  EXPECT_EQ(std::vector<std::string>{"2:0"}, List("1"));
  EXPECT_EQ((std::vector<std::string>{"254 10 1000 1000 1000 1400", "254 10 1000 1000 1300 1000"}), Chains(*target_));
  // Read again, the lines are there already and nothing is reported.
  Rgo("S\tтт1\nN\tтт2\t1\t1\n");
  EXPECT_EQ(2u, Chains(*target_).size());
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
}

TEST_F(RgoTest, ARegisterThatCannotBeAskedIsAnErrorForThePointAndNoOtherPointIsTaken) {
  Rgo("S\tтт1\nN\tтт2\t1\t1\n");
  NewErrors();
  const auto rename = [&](const std::string& from, const std::string& to) {
    db::Query(Cadastre().Database, "ALTER TABLE " + from + " RENAME TO " + to).exec();
  };
  rename("GEOSETS", "GEOSETS_AWAY");
  Rgo("S\tтт1\nN\tтт3\t1\t1\n");
  rename("GEOSETS_AWAY", "GEOSETS");
  ASSERT_EQ(1u, SemTexts().size()) << testing::PrintToString(SemTexts());
  EXPECT_EQ(0u, SemTexts()[0].rfind("Грешка при търсене на г.точка №1: ", 0)) << SemTexts()[0];
  EXPECT_EQ(std::vector<std::string>{"2:0"}, List("1"));
  EXPECT_EQ(1u, Chains(*target_).size());
}

TEST_F(RgoTest, AListTheLayerCannotHoldIsReportedAndTheLinesAreStillDrawn) {
  Rgo("S\tтт1\nN\tтт3\t1\t0\n");
  NewErrors();
  // 32 768 entries, one more than a point's list holds.
  std::string station = "S\tтт1\n";
  for (int i = 0; i < 32768; ++i) station += "N\tтт2\t1\t1\n";
  Rgo(station);
  EXPECT_EQ(std::vector<std::string>{"3:" + Number(4000 + std::numbers::pi / 2)}, List("1"));
  ASSERT_EQ(1u, GraphTexts().size()) << testing::PrintToString(GraphTexts());
  EXPECT_EQ(0u, GraphTexts()[0].rfind("0/2 Грешка при запис на видимите точки на г.точка №1: ", 0)) << GraphTexts()[0];
  EXPECT_EQ(std::vector<std::string>{"254 10 1000 1000 1300 1000"}, Chains(*target_));
}

TEST_F(RgoTest, AFileWithoutRegisterNumbersLeavesTheLayerAsItWas) {
  const Tables before = Snapshot({kCadastreLid});
  Rgo("S\tтт7\nN\tтт2\t1\t1\n");
  EXPECT_EQ(before, Snapshot({kCadastreLid}));
  ExpectReleased(kCadastreLid);
}

// --- RGO export -----------------------------------------------------------------------------------

class RgoExportTest : public RgoTest {
protected:
  void SetUp() override {
    RgoTest::SetUp();
    // 1 sees 2 (marked) and 3 (measured); 3 sees 1 marked; 2 sees nothing; 5 (class 23) sees 1.
    Rgo("S\tтт1\nN\tтт2\t1\t1\nN\tтт3\t1\t0\nS\tтт3\nN\tтт1\t1\t1\n");
    target_->BeginRedaction(TLayer::WindToQuad(kArea), "");
    TVisiblePointInfoArr list;
    list.Add({InfoOf("1"), 0});
    ASSERT_EQ(0, ReplaceVisiblePoints(Gs(*target_), InfoOf("5"), list));
    target_->ApplyRedaction();
    NewErrors();
    path_ = (dir_ / "out.rgo").string();
  }
  bool Export(const TUWindow* window, bool filters = false, TLayer* layer = nullptr) {
    CRGOExport exporter(path_, &progress_, sink_.get(), doc_, layer ? layer : target_, filters);
    return exporter.Execute(window);
  }
  static std::string Tt() { return cp1251::encode(WinToMik("тт")); }
  // What the export says of the station 5, of class 23.
  std::string kClassWithoutCode() {
    return "0/2 Г.точка №5 (" + std::to_string(InfoOf("5")) +
           "): клас 23 няма код във формата RGO и точката не е изведена";
  }

  std::string path_;
};

TEST_F(RgoExportTest, TheLayersStationsWithTheirPointsAndFlags) {
  ASSERT_TRUE(Export(nullptr));
  // In the order of the spatial search: 1 with 2 marked and 3 measured, 3 with 1 marked; 2 and 4
  // see nothing. Codes in MIK (тт is B2 B2).
  EXPECT_EQ(
      "68134\r\n"
      "S\t\xB2\xB2"
      "1\r\nN\t\xB2\xB2"
      "2\t1\t1\r\nN\t\xB2\xB2"
      "3\t1\t0\r\n"
      "S\t\xB2\xB2"
      "3\r\nN\t\xB2\xB2"
      "1\t1\t1\r\n",
      Bytes(path_));
  EXPECT_EQ("Извеждане на RGO файл...", progress_.caption);
  EXPECT_EQ(100, progress_.last);
  // 5, of a class the file has no code for, could not be found again: it is said, not written.
  EXPECT_EQ(std::vector<std::string>{kClassWithoutCode()}, GraphTexts());
}

TEST_F(RgoExportTest, TheWindowIsWidenedByTwentyOnEachSide) {
  struct Case {
    TUWindow window;
    bool one, three;  // 1 at (0, 0), 3 at (0, 400)
  };
  // The stations 1 at (1000, 1000) and 3 at (1000, 1400), inside or beyond 20 of the window.
  const Case cases[] = {
      {{1015, 1015, 1100, 1100}, true, false}, {{1060, 1060, 1100, 1100}, false, false},
      {{900, 1415, 1100, 1500}, false, true},  {{900, 1460, 1100, 1500}, false, false},
      {{930, 930, 985, 985}, true, false},     {{930, 930, 940, 940}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window.XMin) + " " + std::to_string(c.window.YMin));
    ASSERT_TRUE(Export(&c.window));
    const std::string bytes = Bytes(path_);
    EXPECT_EQ(c.one, bytes.find("S\t" + Tt() + "1\r\n") != std::string::npos) << bytes;
    EXPECT_EQ(c.three, bytes.find("S\t" + Tt() + "3\r\n") != std::string::npos) << bytes;
  }
  // A window holding the station 3 alone: its visible point 1 outside it is still written.
  const TUWindow three{995, 1395, 1005, 1405};
  ASSERT_TRUE(Export(&three));
  EXPECT_EQ("68134\r\nS\t" + Tt() + "3\r\nN\t" + Tt() + "1\t1\t1\r\n", Bytes(path_));
}

TEST_F(RgoExportTest, FiltersHideTheStationsOfHiddenClassesButNotTheirVisiblePoints) {
  TLayerItem* item = doc_->Map.GetLayerItem(kCadastreLid);
  ASSERT_TRUE(item);
  TPrimitiveItem* points = item->GetPrimitiveByType(prim_kind::GeoPoint);
  ASSERT_TRUE(points);
  points->UOMask = std::make_unique<TBits>(24);
  (*points->UOMask)[23] = true;  // class 23: the station 5
  const TUWindow window{995, 995, 1010, 1010};
  ASSERT_TRUE(Export(&window, true));
  EXPECT_EQ("68134\r\nS\t" + Tt() + "1\r\nN\t" + Tt() + "2\t1\t1\r\nN\t" + Tt() + "3\t1\t0\r\n", Bytes(path_));
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  ASSERT_TRUE(Export(&window, false));
  EXPECT_EQ(std::vector<std::string>{kClassWithoutCode()}, GraphTexts());
}

TEST_F(RgoExportTest, ANumberThatIsNoWholeNumberIsReportedAndLeftOut) {
  std::int32_t id = 0;
  TSDGeosetData row;
  ASSERT_TRUE(Cadastre().Geosets().FindGeosetByGrId(InfoOf("2"), id));
  ASSERT_TRUE(Cadastre().Geosets().GetGeoset(id, row));
  row.nomer = "2а";
  Cadastre().Geosets().EditGeoset(id, row);
  const TUWindow window{995, 995, 1010, 1010};
  ASSERT_TRUE(Export(&window));
  const std::string bytes = Bytes(path_);
  EXPECT_EQ(std::string::npos, bytes.find("N\t" + Tt() + "0\t")) << bytes;
  EXPECT_NE(std::string::npos, bytes.find("S\t" + Tt() + "1\r\nN\t" + Tt() + "3\t1\t0\r\n")) << bytes;
  EXPECT_EQ((std::vector<std::string>{"0/2 Номерът \"2а\" на г.точка " + std::to_string(InfoOf("2а")) +
                                          " не е цяло число и точката не е изведена",
                                      kClassWithoutCode()}),
            GraphTexts());
}

TEST_F(RgoExportTest, NoCadastreLayerAStopAndAFailedWriteLeaveNoFile) {
  ASSERT_TRUE(doc_->GetLayer(kConduitsLid, true));
  EXPECT_THROW(Export(nullptr, false, doc_->Map.GetLayer(kConduitsLid)), Exception);
  EXPECT_FALSE(std::filesystem::exists(path_));
  {
    CRGOExport exporter(path_, &progress_, sink_.get(), doc_, nullptr, false);
    EXPECT_THROW(exporter.Execute(nullptr), Exception);
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
  progress_.stopAtQuestion = 2;
  EXPECT_FALSE(Export(nullptr));
  EXPECT_FALSE(std::filesystem::exists(path_));
  path_ = (dir_ / "no-such-folder" / "out.rgo").string();
  progress_ = StoppingProgress();
  EXPECT_THROW(Export(nullptr), Exception);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// A disk that fills up under the file: the user reads why, naming the file chosen, the old file
// stays as it was and no temporary is left; with room again the same export replaces it.
TEST_F(RgoExportTest, AFullDiskSaysWhyNamingTheFileChosenAndKeepsTheOldOne) {
  const db_faults::SmallTmpfs small(dir_ / "small", 64);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  path_ = (small.path() / "out.rgo").string();
  std::ofstream(path_) << "старият файл";
  small.fillLeaving(0);
  std::string failure;
  try {
    Export(nullptr);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  EXPECT_EQ("Няма свободно място на диска: файлът " + path_ + " не може да се запише.", failure);
  EXPECT_EQ("старият файл", Bytes(path_));
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(small.path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"filler", "out.rgo"}), left);
  small.empty();
  ASSERT_TRUE(Export(nullptr));
  EXPECT_EQ(0u, Bytes(path_).rfind("68134\r\nS\t", 0));
}

TEST_F(RgoExportTest, AnExportReadBackIntoTheLayerGivesTheSameListsForTheTypesWithACode) {
  const std::vector<std::string> one = List("1"), three = List("3");
  ASSERT_TRUE(Export(nullptr));
  // Every list emptied, then the file read back.
  target_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  const TVisiblePointInfoArr none;
  for (const char* n : {"1", "3", "5"}) ASSERT_EQ(0, ReplaceVisiblePoints(Gs(*target_), InfoOf(n), none));
  target_->ApplyRedaction();
  CRGOImport import(path_, &progress_, sink_.get(), doc_, kCadastreLid);
  import.Execute();
  EXPECT_EQ(one, List("1"));
  EXPECT_EQ(three, List("3"));
  EXPECT_TRUE(List("5").empty()) << "a station of a class without a code is not written";
  EXPECT_EQ(0, lists_->SynErrors.Count()) << "the reader finds nothing to say of the file";
}

// A point the import could not find again by what the file names it with is said and left out:
// a number with a leading zero, which reads back as another; of two points of one number and
// class, which the import cannot tell apart, the second is said.
TEST_F(RgoExportTest, APointTheImportCannotFindAgainIsSaid) {
  struct Case {
    const char* nomer;  // the new number of the point 2
    std::string line;   // its line in the list of the station 1
    std::string said;
  };
  const int two = InfoOf("2");
  const Case cases[] = {
      {"02", "",
       "0/2 Номерът \"02\" на г.точка " + std::to_string(two) +
           " се записва като 2, с който не може да бъде намерена обратно, и точката не е изведена"},
      {"3", "N\t" + Tt() + "3\t1\t1\r\n",
       "0/2 Г.точки " + std::to_string(two) + " и " + std::to_string(InfoOf("3")) +
           " имат един и същ номер 3 и клас 2: при въвеждане се намира само едната от тях"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nomer);
    std::int32_t id = 0;
    TSDGeosetData row;
    ASSERT_TRUE(Cadastre().Geosets().FindGeosetByGrId(two, id));
    ASSERT_TRUE(Cadastre().Geosets().GetGeoset(id, row));
    row.nomer = c.nomer;
    Cadastre().Geosets().EditGeoset(id, row);
    NewErrors();
    const TUWindow window{995, 995, 1010, 1010};
    ASSERT_TRUE(Export(&window));
    const std::string bytes = Bytes(path_);
    EXPECT_NE(std::string::npos, bytes.find("S\t" + Tt() + "1\r\n" + c.line + "N\t" + Tt() + "3\t1\t0\r\n")) << bytes;
    EXPECT_EQ((std::vector<std::string>{c.said, kClassWithoutCode()}), GraphTexts());
  }
}

// One station of each point type the writer names, each seeing the next, the first one marked: the
// file read back into the layer gives every list again, with its mark, and the layer then exports
// to the same bytes.
TEST_F(RgoExportTest, EveryTypeTheWriterNamesComesBackAndExportsAgainToTheSameBytes) {
  const char* const codes[] = {"тт", "ПП", "СС", "ПТ", "ОТ", "ЛТ", "ГЗ", "НР"};
  std::string kor;
  int number = 10;
  for (const char* code : codes) {
    kor += std::string(code) + std::to_string(number) + " 1 " + Number(3000 + 100 * number) + " 3000 3 5\n";
    ++number;
  }
  Kor(kor);
  const int first = 10, last = number - 1;
  target_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  for (int n = first; n <= last; ++n) {
    TVisiblePointInfoArr list;
    list.Add({InfoOf(std::to_string(n == last ? first : n + 1)), n == first ? vis_points::kMarked : 1.0});
    ASSERT_EQ(0, ReplaceVisiblePoints(Gs(*target_), InfoOf(std::to_string(n)), list));
  }
  target_->ApplyRedaction();
  const TUWindow window{2900, 3900, 3100, 4800};
  ASSERT_TRUE(Export(&window));
  const std::string written = Bytes(path_);
  for (const char* code : codes)
    EXPECT_NE(std::string::npos, written.find("S\t" + cp1251::encode(WinToMik(code)))) << code;
  target_->BeginRedaction(TLayer::WindToQuad(kArea), "");
  const TVisiblePointInfoArr none;
  for (int n = first; n <= last; ++n) ASSERT_EQ(0, ReplaceVisiblePoints(Gs(*target_), InfoOf(std::to_string(n)), none));
  target_->ApplyRedaction();
  NewErrors();
  CRGOImport(path_, &progress_, sink_.get(), doc_, kCadastreLid).Execute();
  EXPECT_TRUE(SemTexts().empty()) << testing::PrintToString(SemTexts());
  EXPECT_EQ(0, lists_->SynErrors.Count());
  for (int n = first; n <= last; ++n) {
    const auto seen = Visible(*target_, InfoOf(std::to_string(n)));
    ASSERT_EQ(1u, seen.size()) << n;
    EXPECT_EQ(InfoOf(std::to_string(n == last ? first : n + 1)), seen[0].Info) << n;
    EXPECT_EQ(n == first, seen[0].Value == vis_points::kMarked) << n;
  }
  ASSERT_TRUE(Export(&window));
  EXPECT_EQ(written, Bytes(path_));
}

}  // namespace point_formats_test
