// The Q97 import over real maps: layer types to layers, the filter asked before a layer is opened,
// lines by code and class, texts and signs with their rotations and classes checked against the
// largest of their own layer, markers with their rows and formed areas, dates, geodetic points
// seeing points defined later in the file across layers, and a stop, a failure or a refused layer
// leaving the map as before.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/core/import/q97_import.h"
#include "app/core/import/tests/point_formats_fixture.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/date_time.h"
#include "layerstore/day_number.h"
#include "layerstore/layer_errors.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/mik.h"

namespace q97_import_test {

using namespace point_formats_test;

// A Q97 import whose sign callback can fail.
class ProbeQ97 : public CQ97Import {
public:
  using CQ97Import::CQ97Import;
  bool failAtSign = false;

protected:
  void PutSIGN(int number, int code, double x, double y, double angle, formatbank::TDateTime birth,
               formatbank::TDateTime death, int layerType) override {
    if (failAtSign) throw Exception("отказ на знак");
    CQ97Import::PutSIGN(number, code, x, y, angle, birth, death, layerType);
  }
};

// A closed line of code 10 (class 0 of the layer) round a square, 100 m a side, with its lower
// left corner at (x, y), in the layer of the type; the file holds y first. A line bounds polygons
// of its class and below.
std::string Square(double x, double y, int layerType, int lineClass) {
  std::string text = "L 1 10 " + std::to_string(lineClass) + " 0 " + std::to_string(layerType) + " 0\n";
  const double corners[][2] = {{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}, {x, y}};
  for (const auto& c : corners) text += std::to_string(c[1]) + " " + std::to_string(c[0]) + "\n";
  return text;
}

class Q97ImportTest : public PointFormatsTest {
protected:
  std::unique_ptr<ProbeQ97> Make(const std::string& text) {
    return std::make_unique<ProbeQ97>(Write("map.q97", text), &progress_, sink_.get(), doc_, kCadastreLid, &filters_,
                                      true);
  }
  std::unique_ptr<ProbeQ97> Run(const std::string& text) {
    auto import = Make(text);
    import->Execute();
    return import;
  }
  TLayer* Layer(int lid) { return doc_->Map.GetLayer(lid); }
  std::size_t PointCount(int lid) {
    TLayer* layer = Layer(lid);
    return layer ? Points(*layer).size() : 0;
  }
  // "ui text rotation" of the layer's texts that are no labels.
  std::vector<std::string> Texts(TLayer& layer) {
    std::vector<std::string> texts;
    auto& tx = *static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
    for (bool row = tx.FindFirst(kArea, 1, nullptr); row; row = tx.FindNext())
      if (!tx.Get_IsLabel())
        texts.push_back(std::to_string(tx.Get_UserIndex()) + " " + tx.Get_Text() + " " + Number(tx.Get_Rot()));
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // The visible points of the point by their register numbers (the layer's own Infos for layers
  // without a register).
  std::vector<int> Seen(TLayer& layer, int info) {
    std::vector<int> seen;
    for (const auto& e : Visible(layer, info)) {
      EXPECT_EQ(0.0, e.Value);
      seen.push_back(e.Info);
    }
    return seen;
  }
  // The Info of the layer's point at the position.
  int PointAt(TLayer& layer, double x, double y) {
    TPrimitiveGS& gs = Gs(layer);
    for (bool row = gs.FindFirst(kArea, 1, nullptr); row; row = gs.FindNext())
      if (gs.Get_Pos().x == x && gs.Get_Pos().y == y) return gs.Get_Info();
    return 0;
  }

  TImportFilters filters_;
};

TEST_F(Q97ImportTest, EachLayerTypeNamesItsLayer) {
  struct Case {
    int layerType;
    int lid;  // -1: none
  };
  const Case cases[] = {{1, kCadastreLid},
                        {2, kCadastreLid},
                        {3, kCadastreLid},
                        {4, kCadastreLid},
                        {5, kCadastreLid},
                        {15, kCadastreLid},
                        {16, kCadastreLid},
                        {13, kRegulationLid},
                        {14, kConduitsLid},
                        {0, -1},
                        {6, -1},
                        {12, -1},
                        {17, -1}};
  double x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layerType);
    NewErrors();
    const std::size_t before[] = {PointCount(kCadastreLid), PointCount(kRegulationLid), PointCount(kConduitsLid)};
    x += 10;
    auto import = Run("V 1 0 50 " + std::to_string(x) + " " + std::to_string(c.layerType) + "\n");
    const std::size_t after[] = {PointCount(kCadastreLid), PointCount(kRegulationLid), PointCount(kConduitsLid)};
    const int lids[] = {kCadastreLid, kRegulationLid, kConduitsLid};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(before[i] + (lids[i] == c.lid ? 1 : 0), after[i]) << lids[i];
    EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
    // The target is opened at the start, the others at their first record.
    std::vector<int> opened{kCadastreLid};
    if (c.lid > kCadastreLid) opened.push_back(c.lid);
    EXPECT_EQ(opened, import->OpenedLayers());
  }
  for (const int lid : {kCadastreLid, kRegulationLid, kConduitsLid}) ExpectReleased(lid);
}

TEST_F(Q97ImportTest, TheFilterIsAskedBeforeALayerIsOpened) {
  struct Case {
    const char* name;
    void (*set)(TImportFilters&);
    std::size_t target, regulation;
    std::vector<int> opened;
  };
  const Case cases[] = {
      {"all", [](TImportFilters&) {}, 1, 1, {kCadastreLid, kRegulationLid}},
      {"no points", [](TImportFilters& f) { f.Points = false; }, 0, 0, {kCadastreLid}},
      {"no cadastre", [](TImportFilters& f) { f.Cadaster = false; }, 0, 1, {kCadastreLid, kRegulationLid}},
      {"no regulation", [](TImportFilters& f) { f.Regulacia = false; }, 1, 0, {kCadastreLid}},
  };
  double x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filters_ = TImportFilters();
    c.set(filters_);
    const std::size_t target = PointCount(kCadastreLid), regulation = PointCount(kRegulationLid);
    x += 10;
    const std::string at = " 50 " + std::to_string(x) + " ";
    auto import = Run("V 1 0" + at + "13\nV 2 0" + at + "1\n");
    EXPECT_EQ(target + c.target, PointCount(kCadastreLid));
    EXPECT_EQ(regulation + c.regulation, PointCount(kRegulationLid));
    EXPECT_EQ(c.opened, import->OpenedLayers());
  }
}

TEST_F(Q97ImportTest, LinesByCodeAndClass) {
  struct Case {
    const char* record;  // the letter line without its vertices
    std::string chain;   // "type ui", empty: none
    std::vector<std::string> warnings{};
  };
  const Case cases[] = {
      {"L 1 10 1 0 1 0", "1 0", {}},
      {"L 1 10 3 0 1 0", "3 0", {}},
      {"L 1 10 0 0 1 0", "255 0", {}},
      // Without a class: that of the line's user object (code 0, 255; code 1, the shipped class 130
      // of type 2); layer type 5 gives class 0.
      {"L 1 10 0.5 0 1 0", "255 0", {}},
      {"L 1 1 0.5 0 1 0", "2 130"},
      {"L 1 1 0.5 0 5 0", "255 130"},
      {"L 1 10 5 0 1 0", "", {"0/1 Невалиден клас на линия с клас 5"}},
      {"L 1 10 -1 0 1 0", "", {"0/1 Невалиден клас на линия с клас -1"}},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    NewErrors();
    y += 1000;
    const std::vector<std::string> before = Chains(*target_);
    Run(std::string(c.record) + "\n" + std::to_string(y) + " 100\n" + std::to_string(y) + " 200\n");
    std::vector<std::string> after = Chains(*target_), made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    const std::string where = " 100 " + Number(y) + " 200 " + Number(y);
    EXPECT_EQ(c.chain.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.chain + where}, made);
    EXPECT_EQ(c.warnings, GraphTexts());
  }
  // A class the filter holds back.
  filters_.LNClass2 = false;
  const std::size_t before = Chains(*target_).size();
  Run("L 1 10 2 0 1 0\n100 100\n100 200\n");
  EXPECT_EQ(before, Chains(*target_).size());
}

TEST_F(Q97ImportTest, TextsAndSignsTurnAndTheirClassesAreCheckedAgainstTheirOwnLayer) {
  // Text type 2 is class 8, type 7 class 10 and sign 1 class 20: classes the shipped tables of both
  // layers hold. The regulation layer is opened first; the target keeps its own texts.
  const std::string text = "\"" + WinToMik("Надпис") + "\"\n";
  Run("MAP\nREFERENCE 100 200\nEND\n"
      "I 1 50 60 2 0 0 0 0 0 2.0 0 0 0 13\n" +
      text + "I 2 50 60 2 0 0 0 0 0 0.5 0 0 0 1\n" + text + "I 3 70 80 7 0 0 0 0 0 0 0 0 0 1\n" + text +
      "S 1 1 50 60 0.5 1\n");
  EXPECT_EQ(std::vector<std::string>{"8 Надпис " + Number(2.0 - 1.570796)}, Texts(*Layer(kRegulationLid)));
  EXPECT_EQ((std::vector<std::string>{"10 Надпис " + Number(-1.570796), "8 Надпис " + Number(0.5 - 1.570796)}),
            Texts(*target_));
  EXPECT_EQ(std::vector<std::string>{}, GraphTexts());
  auto& sb = *static_cast<TPrimitiveSB*>(target_->Get_Prim(prim_kind::Symbol));
  ASSERT_TRUE(sb.FindFirst(kArea, 1, nullptr));
  EXPECT_DOUBLE_EQ(0.5, sb.Get_Rot()) << "a sign keeps its rotation";
  EXPECT_DOUBLE_EQ(260, sb.Get_Pos().x) << "shifted by the reference";
  EXPECT_DOUBLE_EQ(150, sb.Get_Pos().y);
}

TEST_F(Q97ImportTest, MarkersMakePropertiesAndRegulationContoursWithTheirFormedAreas) {
  auto import = Run(Square(1000, 1000, 1, 2) + Square(1000, 1000, 13, 1) +
                    "M 0 12 34 0 1 1050 1050 1\n"     // the long form: prefix, district, property, building, kind
                    "M 5 6 7 2 1050.5 1050.5 13\n");  // the short form: no prefix
  TPrimitivePG* pg = target_->Get_PG();
  ASSERT_TRUE(pg->FindFirst(kArea, 1, nullptr));
  const int parcel = pg->Get_Info();
  EXPECT_TRUE(pg->Get_IsFormed());
  EXPECT_EQ(2, pg->Get_PGType());
  EXPECT_EQ(0, pg->Get_UserIndex());
  std::int32_t id = 0;
  ASSERT_TRUE(Cadastre().Imoti().FindImotByGrId(parcel, id));
  TSDImotCommonData row;
  Cadastre().Imoti().GetImotCommon(id, row);
  EXPECT_EQ(68134, row.eknm);
  EXPECT_EQ(12, row.identm);
  EXPECT_EQ(34, row.identi);
  EXPECT_EQ(0, row.identn);
  EXPECT_DOUBLE_EQ(10000, row.grarea);
  TPrimitivePG* regulation = Layer(kRegulationLid)->Get_PG();
  ASSERT_TRUE(regulation->FindFirst(kArea, 1, nullptr));
  EXPECT_EQ(1, regulation->Get_PGType());
  auto& plan = *doc_->RegisterOf<CSDRegulacia>(kRegulationLid);
  TSDRegConturiData contour;
  ASSERT_TRUE(plan.Conturi().GetConturByGrId(regulation->Get_Info(), id, contour));
  EXPECT_EQ(2147483647, contour.regnum);
  EXPECT_EQ(5, contour.regkv);
  EXPECT_EQ(6, contour.regpar);
  EXPECT_EQ(7, contour.regnn);
  EXPECT_DOUBLE_EQ(10000, contour.grarea);
  // The regulation contour takes its own class 6 of the regulation template.
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  EXPECT_EQ(6, regulation->Get_UserIndex());
  EXPECT_EQ((std::vector<int>{kCadastreLid, kRegulationLid}), import->OpenedLayers());
  for (const int lid : {kCadastreLid, kRegulationLid}) ExpectReleased(lid);
}

TEST_F(Q97ImportTest, ContoursThatCannotBeFormedAreReported) {
  Run("M 0 12 34 0 1 1050 1050 1\n");
  EXPECT_EQ(std::vector<std::string>{"0/2 Контурите на слой 0 не бяха формирани"}, GraphTexts());
  std::int32_t id = 0;
  TPrimitivePG* pg = target_->Get_PG();
  ASSERT_TRUE(pg->FindFirst(kArea, 1, nullptr));
  EXPECT_TRUE(Cadastre().Imoti().FindImotByGrId(pg->Get_Info(), id)) << "the marker keeps its row";
}

TEST_F(Q97ImportTest, RecordsKeepTheirDatesAndPointsTheirNumbers) {
  // A death date to come: the layer shows the objects alive today.
  Run("V 7 0 50 60 01.02.2003 04.05.2099 1\nV 0 0 70 80 1\nT 9 90 100 12.5 01.01.1999 01.01.2099 1\n");
  TPrimitiveGS& gs = Gs(*target_);
  ASSERT_TRUE(gs.FindRecord(PointAt(*target_, 60, 50)));
  EXPECT_EQ(*formatbank::EncodeDate(2003, 2, 1), formatbank::TDateTime{gs.Get_BirthDate()});
  EXPECT_EQ(*formatbank::EncodeDate(2099, 5, 4), formatbank::TDateTime{gs.Get_DeathDate()});
  EXPECT_EQ(
      (std::vector<std::string>{"[7] 28:5/5 60 50 0 - - -", "[9] 23:5/5 100 90 12.5 - - -", "[] 28:5/5 80 70 0 - - -"}),
      Points(*target_));
}

// A geodetic point's dates stand where the record puts them: the eleventh value a birth date or the
// layer type, the twelfth the death date; the format's empty date holds a place and gives none.
TEST_F(Q97ImportTest, AGeodeticPointKeepsEachDateWhereTheRecordGivesIt) {
  struct Case {
    const char* dates;
    const char* said;  // the reader's word on the record, if any
    double birth, death;
  };
  const double birth = formatbank::EncodeDate(2003, 2, 1)->value, death = formatbank::EncodeDate(2099, 5, 4)->value;
  const double alive = day_number::ToDate(day_number::kAlive);
  const Case cases[] = {
      {"01.02.2003 04.05.2099 1", nullptr, birth, death},
      {"01.02.2003 01.01.0001 1", nullptr, birth, alive},
      {"01.01.0001 04.05.2099 1", nullptr, 0, death},
      {"1 04.05.2099", nullptr, 0, death},
      // A layer type where the death date stands is a value of the wrong kind: the record has no
      // layer then, and the reader says so.
      {"01.02.2003 1", "(syntax 103)", 0, 0},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dates);
    NewErrors();
    x += 100;
    Run("G 5 6 1 3 50 " + Number(x) + " 10 0.01 0.02 0.03 " + c.dates + "\n");
    std::vector<std::string> syntax;
    for (const TSynError& e : lists_->SynErrors) syntax.push_back("(syntax " + std::to_string(e.code) + ")");
    EXPECT_EQ(c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{}, syntax);
    const int info = PointAt(*target_, x, 50);
    if (c.said) {
      EXPECT_EQ(0, info) << "a record without its layer goes to none";
      continue;
    }
    TPrimitiveGS& gs = Gs(*target_);
    ASSERT_TRUE(gs.FindRecord(info));
    if (c.birth != 0) {
      EXPECT_DOUBLE_EQ(c.birth, gs.Get_BirthDate());
    }
    EXPECT_DOUBLE_EQ(c.death, gs.Get_DeathDate());
  }
}

// A number longer than the register's column is said and the point keeps none; the longest that fits
// is kept whole.
TEST_F(Q97ImportTest, APointNumberTheRegisterCannotHoldIsSaid) {
  Run("V -2147483648 0 50 60 1\nV -999999999 0 70 80 1\n");
  EXPECT_EQ((std::vector<std::string>{"[-999999999] 28:5/5 80 70 0 - - -", "[] 28:5/5 60 50 0 - - -"}),
            Points(*target_));
  EXPECT_EQ((std::vector<std::string>{std::to_string(kCadastreLid) +
                                      "/1 Номерът на геодезична точка -2147483648 е по-дълъг от 10 знака: точката е "
                                      "записана без номер."}),
            GraphTexts());
}

// A G record of code 6 (class 2) with its visible points, each code × 1 000 000 + number.
std::string Geo(int number, double x, double y, int layerType, const std::string& visible, int code = 6) {
  return "G " + std::to_string(number) + " " + std::to_string(code) + " 1 3 " + std::to_string(y) + " " +
         std::to_string(x) + " 10 0.01 0.02 100000000 " + std::to_string(layerType) + "\n" +
         (visible.empty() ? "" : "E " + visible + "\n");
}

// A surveyor's dense detail points, every G record against the points before it (of the layer and
// of the file): a place within the tolerance updates the point of its class, whose birth date then
// names the record; a place three tolerances away or another class makes a new point; across metre
// lines alike. The dates are written after the point: one that kills it takes it out of the search.
TEST_F(Q97ImportTest, ADenseClusterMeetsEachPointBeforeItWithinTheToleranceOnly) {
  const double eps = target_->Get_DistanceEps();
  ASSERT_GT(eps, 0);
  ASSERT_LE(eps, 0.002) << "the cluster is laid out for a tolerance of a millimetre or so";
  struct Kept {
    int record, userIndex, sign;
    double x, y, h;
  };
  std::vector<Kept> model;
  std::string first, second;
  int record = 0;
  const auto text = SixPlaces;
  // A distinct birth date for each record.
  const auto birth = [](int n) { return std::make_tuple(1950 + n / 336, n / 28 % 12 + 1, n % 28 + 1); };
  constexpr int kTT = 2, kT = 23;  // of the codes 6 and 0
  // A record dead on arrival (a death date gone by) takes the point it updates out of the layer.
  const auto line = [&](std::string& file, int userIndex, double x, double y, double h, int sign, bool dead = false) {
    const auto [year, month, day] = birth(++record);
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const std::string date = two(day) + "." + two(month) + "." + std::to_string(year);
    file += "G " + std::to_string(record) + " " + (userIndex == kTT ? "6" : "0") + " " + std::to_string(sign) + " 3 " +
            text(y) + " " + text(x) + " " + text(h) + " 0.01 0.02 0.03 " + date + " " +
            (dead ? "01.01.2000" : "01.01.2099") + " 1\n";
    const auto same = std::find_if(model.begin(), model.end(), [&](const Kept& k) {
      return k.userIndex == userIndex && std::hypot(std::hypot(k.x - x, k.y - y), k.h - h) <= eps;
    });
    if (dead) {
      if (same != model.end()) model.erase(same);
    } else if (same != model.end()) {
      *same = {record, userIndex, sign, x, y, h};
    } else {
      model.push_back({record, userIndex, sign, x, y, h});
    }
  };
  const double step = 10 * eps;
  std::vector<TGeoPoint> places;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      places.push_back({100 + i * step + 0.5 * eps, 200 + j * step, 10 + (i % 3) * 0.3 * eps});
  for (const TGeoPoint at : {TGeoPoint{101, 200.5, 10}, TGeoPoint{100.5, 201, 10}, TGeoPoint{101, 201, 10}})
    places.push_back(at);
  for (const TGeoPoint& at : places) line(first, kTT, at.x, at.y, at.h, 1);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TGeoPoint at = places[i];
    switch (i % 5) {
      case 0: line(second, kTT, at.x, at.y, at.h, 2); break;              // the same place
      case 1: line(second, kTT, at.x - 0.6 * eps, at.y, at.h, 2); break;  // within, across lines
      case 2:
        line(second, kTT, at.x + 3 * eps, at.y - 3 * eps, at.h, 2);  // apart
        // A dead point, a live one near it and one within the tolerance of both: the live one is
        // met, the dead one is no longer the layer's.
        line(second, kTT, at.x, at.y + 5 * eps, at.h, 2, true);
        line(second, kTT, at.x + 1.2 * eps, at.y + 5 * eps, at.h, 3);
        line(second, kTT, at.x + 0.6 * eps, at.y + 5 * eps, at.h, 4);
        break;
      case 3: line(second, kT, at.x, at.y, at.h, 2); break;  // another class
      default:
        // Apart, then twice more within the tolerance of it: the file's own points are met too.
        line(second, kTT, at.x, at.y + 4 * eps, at.h, 4);
        line(second, kTT, at.x, at.y + 4.5 * eps, at.h, 5);
        line(second, kTT, at.x + 0.4 * eps, at.y + 4.5 * eps, at.h + 0.5 * eps, 6);
    }
  }
  Run(first);
  Run(second);
  EXPECT_TRUE(GraphTexts().empty()) << testing::PrintToString(GraphTexts());
  std::vector<std::string> expected, stored;
  const auto shown = [&](formatbank::TDateTime born, int userIndex, int sign, int height, double x, double y,
                         double h) {
    return std::to_string(born.value) + " " + std::to_string(userIndex) + ":" + std::to_string(sign) + "/" +
           std::to_string(height) + " " + text(x) + " " + text(y) + " " + text(h);
  };
  for (const Kept& k : model) {
    const auto [year, month, day] = birth(k.record);
    expected.push_back(shown(*formatbank::EncodeDate(year, month, day), k.userIndex, k.sign, 3, k.x, k.y, k.h));
  }
  TPrimitiveGS& gs = Gs(*target_);
  for (bool row = gs.FindFirst(kArea, 1, nullptr); row; row = gs.FindNext()) {
    const TUPoint at = gs.Get_Pos();
    stored.push_back(shown(formatbank::TDateTime{gs.Get_BirthDate()}, gs.Get_UserIndex(), gs.Get_SBClass(),
                           gs.Get_HeightClass(), at.x, at.y, gs.Get_Height()));
  }
  ExpectSamePoints(expected, stored);
}

TEST_F(Q97ImportTest, GeodeticPointsSeePointsMadeBeforeAndAfterThemInTheirOwnLayer) {
  Run(Geo(1, 100, 100, 1, "") + Geo(2, 200, 100, 1, "6000001") +          // sees 1, made before it: listed at once
      Geo(3, 300, 100, 1, "6000001 6000004") +                            // 4 comes later
      Geo(5, 500, 100, 1, "6000004 6000009") +                            // 9 never comes
      Geo(4, 400, 100, 1, "6000001") + Geo(6, 600, 100, 13, "6000007") +  // the regulation layer, 7 later
      Geo(8, 800, 100, 14, "6000010") +                                   // the utility layer, 10 later
      Geo(7, 700, 100, 13, "") + Geo(10, 1000, 100, 14, "") +
      Geo(11, 1100, 100, 13, "6000004"));  // 4 of another layer is not seen
  const int one = InfoOf("1"), four = InfoOf("4");
  EXPECT_EQ(std::vector<int>{one}, Seen(*target_, InfoOf("2")));
  EXPECT_EQ((std::vector<int>{one, four}), Seen(*target_, InfoOf("3")));
  EXPECT_EQ(std::vector<int>{four}, Seen(*target_, InfoOf("5")));
  EXPECT_EQ("[3] 2:1/3 300 100 10 0.01 0.02 -", Point(*target_, InfoOf("3")));
  TLayer& regulation = *Layer(kRegulationLid);
  EXPECT_EQ(std::vector<int>{PointAt(regulation, 700, 100)}, Seen(regulation, PointAt(regulation, 600, 100)));
  EXPECT_TRUE(Seen(regulation, PointAt(regulation, 1100, 100)).empty());
  TLayer& utility = *Layer(kConduitsLid);
  EXPECT_EQ(std::vector<int>{PointAt(utility, 1000, 100)}, Seen(utility, PointAt(utility, 800, 100)));
  const std::vector<std::string> graph = GraphTexts();
  for (const char* missing : {"0/1 Видимата точка №9 (клас 2) на г.точка №5 не е намерена в слоя",
                              "4/1 Видимата точка №4 (клас 2) на г.точка №11 не е намерена в слоя"})
    EXPECT_NE(std::find(graph.begin(), graph.end(), missing), graph.end()) << testing::PrintToString(graph);
  // The regulation template has the class the file gives its points: no point is taken down to 0.
  for (const std::string& text : graph)
    EXPECT_EQ(std::string::npos, text.find("Невалидна стойност на потребителски индекс")) << text;
}

TEST_F(Q97ImportTest, VisiblePointValuesGiveTheirCodeAndNumber) {
  struct Case {
    const char* visible;
    int code, number;  // of the point the value names
  };
  // Below 1 000 000 the code is 0, of class 23; codes without an entry are class 23 too.
  const Case cases[] = {{"7", 0, 7}, {"999999", 0, 999999}, {"28000012", 28, 12}, {"5000003", 5, 3}};
  double x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visible);
    x += 1000;
    Run(Geo(1, x, 100, 1, c.visible) + Geo(c.number, x + 100, 100, 1, "", c.code));
    EXPECT_EQ(std::vector<int>{PointAt(*target_, x + 100, 100)}, Seen(*target_, PointAt(*target_, x, 100)));
  }
}

TEST_F(Q97ImportTest, APointMergedIntoOneThatWaitsJoinsItsListToTheOneThere) {
  // 1 and 2 at one place, of one class: one point, waiting for 3 and then for 4 as well.
  Run(Geo(1, 100, 100, 1, "6000003") + Geo(2, 100, 100, 1, "6000004") + Geo(3, 200, 100, 1, "") +
      Geo(4, 300, 100, 1, ""));
  const int merged = PointAt(*target_, 100, 100);
  EXPECT_EQ((std::vector<int>{PointAt(*target_, 200, 100), PointAt(*target_, 300, 100)}), Seen(*target_, merged));
  // The second row of the merged point is refused by the register.
  EXPECT_EQ(1u, SemTexts().size()) << testing::PrintToString(SemTexts());
}

TEST_F(Q97ImportTest, AResolvedListTheLayerCannotHoldIsReportedAndThePointKeepsItsOwn) {
  // 32 768 entries, one more than a point's list holds.
  std::string visible;
  for (int line = 0; line < 328; ++line) {
    visible += "E";
    for (int i = 0; i < 100 && line * 100 + i < 32768; ++i) visible += " 6000002";
    visible += "\n";
  }
  Run(Geo(1, 100, 100, 1, "") + visible + Geo(2, 200, 100, 1, ""));
  EXPECT_TRUE(Seen(*target_, InfoOf("1")).empty());
  const std::vector<std::string> graph = GraphTexts();
  ASSERT_EQ(1u, graph.size()) << testing::PrintToString(graph);
  EXPECT_EQ(0u, graph[0].rfind("0/2 Грешка при запис на видимите точки на г.точка №1: ", 0)) << graph[0];
}

class UnfinishedQ97Test : public Q97ImportTest {
protected:
  void SetUp() override {
    Q97ImportTest::SetUp();
    doc_->GetLayer(kRegulationLid, true);
    Run(Square(0, 0, 1, 2) + "M 0 1 2 0 1 50 50 1\n" + Geo(1, 10, 10, 1, ""));
    progress_ = StoppingProgress();
    before_ = Snapshot(kLids);
  }
  std::string Second() {
    return Square(500, 0, 1, 2) + "M 0 1 3 0 1 50 550 1\n" + Geo(2, 20, 20, 1, "6000001 6000003") +
           Square(500, 0, 13, 1) + "M 5 6 7 2 50.5 550.5 13\n" + Geo(3, 30, 30, 1, "") + "S 1 1 50 60 0.5 1\n";
  }
  void ExpectAsBefore() {
    EXPECT_EQ(before_, Snapshot(kLids));
    for (const int lid : kLids) ExpectReleased(lid);
  }
  const std::vector<int> kLids{kCadastreLid, kRegulationLid};
  Tables before_;
};

TEST_F(UnfinishedQ97Test, AStopAtAnyRecordOrWhileFormingTakesTheWholeImportBack) {
  for (const int question : {1, 3, 6, 8, 9}) {
    SCOPED_TRACE(question);
    progress_ = StoppingProgress();
    progress_.stopAtQuestion = question;
    Run(Second());
    ExpectAsBefore();
  }
}

TEST_F(UnfinishedQ97Test, AFailingCallbackTakesTheWholeImportBack) {
  auto import = Make(Second());
  import->failAtSign = true;
  EXPECT_THROW(import->Execute(), Exception);
  ExpectAsBefore();
  import.reset();
  ExpectAsBefore();
}

TEST_F(UnfinishedQ97Test, ALayerHeldByAnotherRedactionRefusesTheImportWhole) {
  TLayer other(Layer(kRegulationLid)->Get_Path(), 0);
  other.BeginRedaction(TQuadWindow{0, 0, 10, 10}, "");
  auto import = Make(Second());
  try {
    import->Execute();
    ADD_FAILURE() << "the regulation layer was taken over another redaction";
  } catch (const Exception& e) {
    EXPECT_EQ(layer_error::kRedactionRefused, e.HelpContext()) << e.what();
  }
  other.CancelRedaction();
  ExpectAsBefore();
}

}  // namespace q97_import_test
