// The map-wide table of intersections: an overlay replaces every stored row of its ordered pair of
// layers with the pairs of polygons sharing at least the configured area, in one transaction that a
// failure leaves undone, and the rows show their polygons by the names of their layers' databases.
#include "app/core/document/map_common_db.h"

#include <gtest/gtest.h>

#include "app/core/base/config/config.h"
#include "edit_fixture.h"
#include "platform/db/query.h"

namespace map_common_db_test {

using namespace edit_test;

constexpr TUWindow kLower{-10, -10, 15, 15};
constexpr TUWindow kUpper{-10, 15, 15, 40};

// Target parcels 1.1 (lower) and 1.2 (upper); project parcels overlapping them by 0.125 m² (1.10,
// with 1.1) and 0.0625 m² (1.20, with 1.2), and 1.30 overlapping 1.1 by 10 m².
class IntersectTest : public EditTest {
protected:
  void SetUp() override {
    EditTest::SetUp();
    auto target = Frame(0, 0, 10, 10);
    for (const auto& side : Frame(0, 20, 10, 30)) target.push_back(side);
    Build(*target_, target, {{{5, 5}, Land(1, 1)}, {{5, 25}, Land(1, 2)}});
    auto project = Frame(9.875, 0, 12, 1);
    for (const auto& side : Frame(9.9375, 20, 12, 21)) project.push_back(side);
    for (const auto& side : Frame(-1, 5, 10, 6)) project.push_back(side);
    Build(*project_, project, {{{11, 0.5}, Land(1, 10)}, {{11, 20.5}, Land(1, 20)}, {{-0.5, 5.5}, Land(1, 30)}});
    common_ = doc_->CommonTables.get();
  }
  // "first layer:number - second layer:number area" of every stored row.
  std::multiset<std::string> Rows() {
    std::multiset<std::string> rows;
    const auto registerOf = [this](int lid) { return doc_->RegisterOf(lid); };
    db::Query q(db::Database::open(TMapCommonDB::kAlias), "SELECT * FROM Intersections");
    q.open();
    for (bool row = q.first(); row; row = q.next())
      rows.insert(q.fieldByName("FirstLayer").asString() + ":" +
                  TMapCommonDB::PGInfoGetText(registerOf, q, "FirstPGInfo") + " - " +
                  q.fieldByName("SecondLayer").asString() + ":" +
                  TMapCommonDB::PGInfoGetText(registerOf, q, "SecondPGInfo") + " " +
                  TMapCommonDB::AreaGetText(q.fieldByName("InterArea").asFloat()));
    return rows;
  }
  void Overlay(const TUWindow& window, int first, int second) {
    common_->Intersect(doc_->Map, *config_, window, first, second);
  }

  TMapCommonDB* common_ = nullptr;
};

TEST_F(IntersectTest, AnOverlayReplacesTheRowsOfItsOrderedPairOnly) {
  Overlay(kLower, kCadastreLid, kProjectCadastreLid);
  EXPECT_EQ(Rows(), (std::multiset<std::string>{"0:1.1 - 2:1.10 0.125", "0:1.1 - 2:1.30 10.000"}));
  Overlay(kLower, kProjectCadastreLid, kCadastreLid);
  // The second window has only 1.2, whose overlap lies under the threshold: the pair keeps nothing.
  Overlay(kUpper, kCadastreLid, kProjectCadastreLid);
  EXPECT_EQ(Rows(), (std::multiset<std::string>{"2:1.10 - 0:1.1 0.125", "2:1.30 - 0:1.1 10.000"}));
  // The result holds the rows of the last pair.
  ASSERT_TRUE(common_->Results());
  EXPECT_FALSE(common_->Results()->first());
}

TEST_F(IntersectTest, TheThresholdComesFromTheConfiguration) {
  for (const auto& [threshold, stored] : std::vector<std::pair<double, std::multiset<std::string>>>{
           {0.1, {"0:1.1 - 2:1.10 0.125", "0:1.1 - 2:1.30 10.000"}},
           {0.125, {"0:1.1 - 2:1.10 0.125", "0:1.1 - 2:1.30 10.000"}},
           {0.126, {"0:1.1 - 2:1.30 10.000"}},
           {0.0625, {"0:1.1 - 2:1.10 0.125", "0:1.1 - 2:1.30 10.000", "0:1.2 - 2:1.20 0.062"}},
       }) {
    SCOPED_TRACE(threshold);
    config_->MinIntersectionArea = threshold;
    Overlay(kArea, kCadastreLid, kProjectCadastreLid);
    EXPECT_EQ(Rows(), stored);
  }
}

TEST_F(IntersectTest, AnUnknownLayerOrAFailedStoreKeepsThePairsRows) {
  Overlay(kArea, kCadastreLid, kProjectCadastreLid);
  const auto before = Rows();
  EXPECT_EQ(shell_test::ThrownText([&] { Overlay(kArea, kCadastreLid, 99); }),
            "Някой от кодовете на сроевете е невалиден. Първи = 0, Втори = 99");
  EXPECT_EQ(Rows(), before);

  // The table refuses the second row of the new overlay.
  runOwnConnection(doc_->Path,
                   "CREATE TRIGGER refuse BEFORE INSERT ON Intersections WHEN NEW.InterArea > 1"
                   " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  const std::string failure = shell_test::ThrownText([&] { Overlay(kLower, kCadastreLid, kProjectCadastreLid); });
  EXPECT_NE(failure.find("Грешка при запис на сеченията"), std::string::npos) << failure;
  EXPECT_NE(failure.find("injected"), std::string::npos) << failure;
  EXPECT_EQ(Rows(), before);
}

TEST_F(IntersectTest, AreasShowThreeDecimals) {
  EXPECT_EQ(TMapCommonDB::AreaGetText(2.0 / 3), "0.667");
  EXPECT_EQ(TMapCommonDB::AreaGetText(1234.5), "1234.500");
}

}  // namespace map_common_db_test
