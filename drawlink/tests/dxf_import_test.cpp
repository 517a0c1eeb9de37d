// The DXF import into a fresh map folder: a drawing of ezdxf by a correspondence list, with the
// primitives reported to the map; a failure, a stop and a bad segment length leave the layers as
// they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawlink/dxf_import.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/read_helpers.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/tests/map_fixture.h"
#include "shapecore/tests/engine_fixture.h"

namespace drawlink {
namespace dxf_import_test {

using ::testing::ElementsAre;

constexpr int kCadastre = 5, kBorders = 3, kMissing = 9;

std::string Num(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", std::abs(d) < 1e-9 ? 0.0 : d);
  return text;
}

class DxfImportTest : public map_test::MapFixture {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "drawlink_read_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    MapFixture::SetUp();
    MakeLayer(folder_ + "000/");
    MakeLayer(folder_ + "001/");
    ASSERT_TRUE(map_->AddLayer(kCadastre, "Кадастър", folder_ + "000"));
    ASSERT_TRUE(map_->AddLayer(kBorders, "Граници", folder_ + "001"));
    map_->OnGenPrimitive = [this](TPrimitive* p) { reported_.push_back(Describe(p)); };
    table_.AddLayer({"Граници", kBorders, 0, "Граници"});
    table_.SelectedLayer = 0;
    // The yellow line (colour index 2) of the drawing gets class 4.
    table_.AddPrimitive({-1, 0x00FFFF, "жълта линия", kDxfLine, 4}, false);
    // Compared whole: no DXF layer is named so.
    table_.AddLayer({"Сгради", kMissing, 0, "Сгради"});
    parser_ = std::make_unique<TDXFParser>(ReadFixture("r2000.dxf").string(), nullptr, nullptr, DXF_Notices{});
    parser_->FillTree(nullptr, nullptr);
    import_.DefaultLID = kCadastre;
    import_.DefaultChainIndex = 1;
    import_.DefaultTextIndex = 2;
    import_.DefaultPointIndex = 3;
    import_.SegmentLength = 0.5;
  }

  std::string Describe(TPrimitive* p) {
    const int lid = p->Layer->LID;
    std::string s = std::to_string(lid) + " u" + std::to_string(p->Get_UserIndex());
    if (auto* ch = dynamic_cast<TPrimitiveCH*>(p)) {
      const int n = ch->Get_PointsCount();
      const TUPoint a = ch->Get_Points(0), b = ch->Get_Points(n - 1);
      s += " CH " + std::to_string(n) + " " + Num(a.x) + "," + Num(a.y) + " " + Num(b.x) + "," + Num(b.y);
      if (n == 58) s += " mid " + Num(ch->Get_Points(12).x) + "," + Num(ch->Get_Points(12).y);
    } else if (auto* tx = dynamic_cast<TPrimitiveTX*>(p)) {
      s += " TX " + tx->Get_Text() + " " + Num(tx->Get_Pos().x) + "," + Num(tx->Get_Pos().y) + " r" +
           Num(tx->Get_Rot() * 180 / std::numbers::pi);
    } else if (auto* gs = dynamic_cast<TPrimitiveGS*>(p)) {
      s += " GS " + Num(gs->Get_Pos().x) + "," + Num(gs->Get_Pos().y) + " h" + Num(gs->Get_Height());
    }
    return s;
  }

  engine_test::TStored Rows(int lid) { return engine_test::StoredRows(*map_->GetLayer(lid), {"CH", "TX", "GS", "ND"}); }

  std::vector<std::string> reported_;
  TReferencesTable table_{nullptr, false};
  std::unique_ptr<TDXFParser> parser_;
  TDXFImportExport import_{nullptr, &table_};
};

TEST_F(DxfImportTest, DrawingByTheCorrespondenceListWithEveryPrimitiveReported) {
  import_.Map = map_.get();
  const BoxLog boxes;
  const DXF_ImportCounts counts = import_.Import(*parser_);
  // Walked by layer name; the bulged polyline has its arcs in pieces of 0.5 (the first arc's middle
  // at (5, -2.5)); a closed polyline ends at its start; the circle of radius 10 is 126 pieces.
  EXPECT_THAT(reported_,
              ElementsAre("3 u1 CH 58 0,0 0,10 mid 5,-2.5", "3 u4 CH 2 1,2 4,5", "5 u2 TX Улица Витоша 100,200 r30",
                          "5 u2 TX Първи ред Втори голям 110,210 r90", "5 u1 CH 4 20,20 20,20", "5 u1 CH 3 0,0 9,1",
                          "5 u1 CH 127 60,50 60,50", ::testing::StartsWith("5 u1 CH "), "5 u3 GS 7,8 h9"));
  EXPECT_EQ(counts.made, 9);
  EXPECT_EQ(counts.refused, 0);
  EXPECT_EQ(counts.left_out, 1);  // the insert
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_THAT(boxes.boxes[0], ::testing::HasSubstr("Пропуснати (блокове и други видове): 1"));
  // Committed: the rows are there for a map opened afresh.
  EXPECT_FALSE(Rows(kBorders).empty());
  EXPECT_FALSE(map_->GetLayer(kBorders)->Get_InRedaction());
  EXPECT_EQ(map_->GetLayer(kBorders)->DirectWrite, 0);
}

TEST_F(DxfImportTest, FailureStopAndBadSegmentLengthLeaveTheLayersAsTheyWere) {
  import_.Map = map_.get();
  const auto before = std::make_pair(Rows(kCadastre), Rows(kBorders));
  const BoxLog boxes;
  {
    // The last layer of the walk goes to a layer the map lacks: the first two were written by then.
    table_.AddLayer({"Сгради нови", kMissing, 0, "липсващ"});
    TDXFImportExport failing(map_.get(), &table_);
    failing.DefaultLID = kCadastre;
    EXPECT_THROW(
        {
          try {
            failing.Import(*parser_);
          } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Layer not found !");
            throw;
          }
        },
        Exception);
    EXPECT_FALSE(reported_.empty());
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  {
    double walked = 0;
    TDXFImportExport stopped(map_.get(), nullptr);
    stopped.DefaultLID = kCadastre;
    stopped.OnProgress = [&walked](double increment) { return (walked += increment) < 50; };
    EXPECT_THROW(stopped.Import(*parser_), DXF_ImportStopped);
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  for (const double length : {0.0, -1.0}) {
    reported_.clear();
    TDXFImportExport bad(map_.get(), nullptr);
    bad.DefaultLID = kCadastre;
    bad.SegmentLength = length;
    EXPECT_THROW(bad.Import(*parser_), Exception);
    EXPECT_THAT(reported_, ElementsAre());
  }
  EXPECT_EQ(std::make_pair(Rows(kCadastre), Rows(kBorders)), before);
  EXPECT_FALSE(map_->GetLayer(kCadastre)->Get_InRedaction());
  // And the layers take an import afterwards.
  TDXFImportExport again(map_.get(), nullptr);
  again.DefaultLID = kCadastre;
  EXPECT_EQ(again.Import(*parser_).made, 9);
}

}  // namespace dxf_import_test
}  // namespace drawlink
