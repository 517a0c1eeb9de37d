// The copy of a project's parcels into the cadastre with the reflection of the project: which
// target parcels give way, what the registers and HISTORY say afterwards, how the target's
// topology looks, and that a refused or failed reflection leaves the target as it was.
#include "app/core/mapops/project_reflection.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/core/mapops/copy_to_layer.h"
#include "edit_fixture.h"
#include "layerstore/layer.h"

namespace project_reflection_test {

using namespace edit_test;

// Shared by the tests that go through CopyToLayer; the others build a TProjectReflection
// themselves and run only the clearing.
constexpr TCopyToLayerOptions kReflect{true, true, true};
constexpr const char* kInRedaction =
    "На слоя, в който искате да копирате примитивите, е заявена редакция. Копирането не може да се извърши.";

// Each test lays out its parcels in target_ and project_, selects project polygons where a copy
// follows, and then compares short texts for topology, register and history.
class ReflectionTest : public EditTest {
protected:
  // Target 1.1 and 1.2 side by side, their neighbour 1.3; one project parcel 1.10 over the first two.
  void WholeParcels() {
    // The frame is 150 by 100, so the cuts at x = 50 and x = 100 give three target parcels of 5000
    // each. The project frame ends at x = 100: it covers 1.1 and 1.2 exactly and only touches 1.3.
    auto lines = Frame(0, 0, 150, 100);
    lines.push_back({{50, 0}, {50, 100}});
    lines.push_back({{100, 0}, {100, 100}});
    Build(*target_, lines, {{{25, 50}, Land(1, 1)}, {{75, 50}, Land(1, 2)}, {{125, 50}, Land(1, 3)}});
    Build(*project_, Frame(0, 0, 100, 100), {{{50, 50}, Land(1, 10)}});
    Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {50, 50}));
  }
  // A replaced parcel appears in the expected history as # and its id, since its number has left
  // the register. Call this before the copy, while the parcel can still be found there.
  std::string Old(int district, int property) { return "#" + std::to_string(ImotId(kCadastreLid, district, property)); }
  // Counts the rows of the layer's HS table that carry this abstract. A committed clearing leaves
  // one and a failed clearing leaves none, so the count tells a commit from a rollback.
  int HistoryRows(TLayer& layer, const std::string& abstract) {
    db::Query q(layer.Get_Database(), "SELECT COUNT(*) FROM HS WHERE Abstract = :a");
    q.param("a") = abstract;
    q.open();
    return static_cast<int>(q.field(0).asInt());
  }
};

TEST_F(ReflectionTest, AProjectParcelOverWholeTargetParcelsReplacesThem) {
  WholeParcels();
  const std::string old1 = Old(1, 1), old2 = Old(1, 2);
  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kReflect);

  // Each entry is a parcel and its area: 1.10 takes the 5000 + 5000 of the two parcels it
  // replaces, and 1.3 keeps its own 5000.
  EXPECT_EQ(Topology(*target_), (std::multiset<std::string>{"1.10 10000", "1.3 5000"}));
  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.3", "1.10"}));
  // Each old parcel gets its own row to the one successor. The closing figure is 0 here, where
  // whole parcels merge into one, and 1 in the next test, where one parcel passes to several.
  EXPECT_EQ(History(kCadastreLid), (std::multiset<std::string>{old1 + " -> 1.10 0", old2 + " -> 1.10 0"}));
  // The project stays as it was, current, with its selection.
  EXPECT_EQ(Topology(*project_), std::multiset<std::string>{"1.10 10000"});
  EXPECT_EQ(Register(kProjectCadastreLid), std::multiset<std::string>{"1.10"});
  EXPECT_EQ(doc_->CurrentLID(), kProjectCadastreLid);
  EXPECT_EQ(selection_.Count(), 1);
  // The clearing was committed with its history row, and the layer's flag is as before.
  EXPECT_EQ(HistoryRows(*target_, "Отразяване на проект"), 1);
  EXPECT_EQ(target_->KeepHistory, 0);
  EXPECT_FALSE(target_->Get_InRedaction());
  EXPECT_EQ(Told(), "");
}

TEST_F(ReflectionTest, ATargetParcelCoveredBySeveralProjectParcelsLinksToThoseInTheTarget) {
  // The neighbour 1.3 on the left shares the chain x = 0 that the copy brings back.
  // 1.22 is in the target already, away from the project; 1.23 is nowhere there.
  auto target = Frame(-50, 0, 100, 100);
  // The cut at x = 0 makes 1.3 (50 by 100) and 1.1 (100 by 100). The separate frame at x = 200
  // holds 1.22, so that number is registered in the target without touching the project's area.
  target.push_back({{0, 0}, {0, 100}});
  for (const auto& side : Frame(200, 0, 250, 100)) target.push_back(side);
  Build(*target_, target, {{{-25, 50}, Land(1, 3)}, {{50, 50}, Land(1, 1)}, {{225, 50}, Land(1, 22)}});
  auto project = Frame(0, 0, 100, 100);
  // Cuts at 30 and 60 split the project into 1.21 with 3000, 1.22 with 3000 and 1.23 with 4000,
  // which together cover exactly the 10000 of target parcel 1.1.
  project.push_back({{30, 0}, {30, 100}});
  project.push_back({{60, 0}, {60, 100}});
  Build(*project_, project, {{{15, 50}, Land(1, 21)}, {{45, 50}, Land(1, 22)}, {{80, 50}, Land(1, 23)}});
  const std::string old = Old(1, 1);
  // Only 1.21 is copied, and alone it covers 3000 of 10000. Parcel 1.1 still gives way, because
  // the neighbouring project parcels that are not selected count towards its cover.
  Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {15, 50}));

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kReflect);

  // The 5000 of 1.22 is the distant parcel that was there before, not the project's 3000. No
  // parcel takes the strip from x = 30 to 100, and 1.3 is whole again because the copied side at x
  // = 0 closes it.
  EXPECT_EQ(Topology(*target_), (std::multiset<std::string>{"1.21 3000", "1.3 5000", "1.22 5000"}));
  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.3", "1.21", "1.22"}));
  // Successors are limited to numbers the target's register holds after the copy: 1.21 has just
  // arrived and 1.22 was there already, while 1.23 gets no row.
  EXPECT_EQ(History(kCadastreLid), (std::multiset<std::string>{old + " -> 1.21 1", old + " -> 1.22 1"}));
  EXPECT_EQ(Register(kProjectCadastreLid), (std::multiset<std::string>{"1.21", "1.22", "1.23"}));
}

TEST_F(ReflectionTest, APartialOverlapIsAPlainCopy) {
  Build(*target_, Frame(0, 0, 100, 100), {{{50, 50}, Land(1, 1)}});
  // The project covers 7000 of the 10000 of 1.1. The strip from x = 70 to 100 stays uncovered, so
  // 1.1 is not replaced.
  Build(*project_, Frame(0, 0, 70, 100), {{{35, 50}, Land(1, 31)}});
  // The id is kept so that the checks below prove the same polygon survived, not one generated
  // anew in its place.
  const int kept = PolygonAt(*target_, {50, 50});
  Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {35, 50}));

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kReflect);

  std::int32_t id = 0;
  EXPECT_TRUE(target_->Get_PG()->FindRecord(kept));
  EXPECT_TRUE(Cadastre(kCadastreLid).Imoti().FindImotByGrId(kept, id));
  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.1", "1.31"}));
  EXPECT_TRUE(History(kCadastreLid).empty());
  EXPECT_EQ(HistoryRows(*target_, "Отразяване на проект"), 1);  // an empty clearing
  EXPECT_EQ(Topology(*project_), std::multiset<std::string>{"1.31 7000"});
  EXPECT_EQ(Register(kProjectCadastreLid), std::multiset<std::string>{"1.31"});
}

TEST_F(ReflectionTest, ATargetParcelWithoutPropertyGoesWithoutSuccession) {
  auto target = Frame(0, 0, 200, 100);
  target.push_back({{100, 0}, {100, 100}});
  // The left polygon has no property behind it; only its geometry can be replaced. The right one,
  // 1.5, borders on it and has to stay.
  Build(*target_, target, {{{50, 50}, std::nullopt}, {{150, 50}, Land(1, 5)}});
  auto project = Frame(0, 0, 100, 100);
  project.push_back({{50, 0}, {50, 100}});
  Build(*project_, project, {{{25, 50}, Land(1, 41)}, {{75, 50}, Land(1, 42)}});
  Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {25, 50}));
  Select(*project_, prim_kind::Polygon, PolygonAt(*project_, {75, 50}));

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kReflect);

  EXPECT_EQ(Topology(*target_), (std::multiset<std::string>{"1.41 5000", "1.42 5000", "1.5 10000"}));
  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.41", "1.42", "1.5"}));
  // A succession row starts from the old property's id, and the replaced polygon had none to give.
  EXPECT_TRUE(History(kCadastreLid).empty());
  EXPECT_EQ(Register(kProjectCadastreLid), (std::multiset<std::string>{"1.41", "1.42"}));
}

TEST_F(ReflectionTest, ATargetInARedactionIsRefusedBeforeAnythingGoes) {
  WholeParcels();
  const auto before = Topology(*target_);
  // The test opens this redaction itself to stand for someone else's work on the layer. The copy
  // has to notice it before it deletes a polygon or writes a register.
  target_->BeginRedaction(TLayer::WindToQuad(kArea), "чужда");

  CopyToLayer(*manager_, prompts_, selection_, kCadastreLid, kReflect);

  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, kInRedaction));
  // The refusal leaves the foreign redaction open, so the test closes it before comparing with the
  // topology taken before it began.
  target_->CancelRedaction();
  EXPECT_EQ(Topology(*target_), before);
  EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.1", "1.2", "1.3"}));
  EXPECT_TRUE(History(kCadastreLid).empty());
}

TEST_F(ReflectionTest, ALayerWithoutTheCadastreIsRefused) {
  WholeParcels();
  TLayer* drawings = doc_->GetLayer(kDrawingsLid, true);
  ASSERT_TRUE(drawings);
  TProjectReflection reflection(*manager_, prompts_, selection_, *drawings);
  // The refusal comes back as false with a warning through the prompts, not as an exception.
  EXPECT_FALSE(reflection.ReflectProject());
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kWarning, "кадастрална семантична БД и в двата слоя"));
  EXPECT_TRUE(messages_.empty()) << "the reflection shows no box of its own: " << messages_.front();
}

// A failure at any step of the clearing leaves the target as it was: polygons, registers, no
// HISTORY, no open redaction, its flag as before.
TEST_F(ReflectionTest, AFailureWhileClearingLeavesTheTargetAsItWas) {
  enum Step { kPolygons, kNeighbours, kChains };
  // Each override lets the real step finish and only then throws, so the rollback has actual
  // deletions to undo. Throwing first would leave the failing step's own work untested.
  class Failing : public TProjectReflection {
  public:
    Failing(CDocManager& m, UserPrompts& p, CSelectedPrims& s, TLayer& t, Step step)
        : TProjectReflection(m, p, s, t), step_(step) {}

  protected:
    void DeleteReplacedPolygons() override {
      TProjectReflection::DeleteReplacedPolygons();
      if (step_ == kPolygons) throw std::runtime_error("отказ при полигоните");
    }
    void DissolveNeighbours() override {
      TProjectReflection::DissolveNeighbours();
      if (step_ == kNeighbours) throw std::runtime_error("отказ при съседите");
    }
    void DeleteReplacedChains() override {
      TProjectReflection::DeleteReplacedChains();
      if (step_ == kChains) throw std::runtime_error("отказ при линиите");
    }

  private:
    Step step_;
  };
  struct Case {
    Step step;
    const char* message;
  };
  for (const Case& c : {Case{kPolygons, "отказ при полигоните"}, Case{kNeighbours, "отказ при съседите"},
                        Case{kChains, "отказ при линиите"}}) {
    SCOPED_TRACE(c.message);
    // Gives each case a fresh database and document. The framework has already called SetUp once
    // and will call TearDown once at the end, so this order keeps the two paired.
    TearDown();
    SetUp();
    WholeParcels();
    const auto topology = Topology(*target_);
    Failing reflection(*manager_, prompts_, selection_, *target_, c.step);
    EXPECT_FALSE(reflection.ReflectProject());
    EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kError, c.message));
    // The lists of the walk are not emptied by the rollback: both covered parcels, 1.1 and 1.2,
    // can still be read after the failure.
    EXPECT_EQ(reflection.RemovedPolygons().size(), 2u);
    EXPECT_FALSE(target_->Get_InRedaction());
    EXPECT_EQ(target_->KeepHistory, 0);
    EXPECT_EQ(Topology(*target_), topology);
    EXPECT_EQ(Register(kCadastreLid), (std::multiset<std::string>{"1.1", "1.2", "1.3"}));
    EXPECT_TRUE(History(kCadastreLid).empty());
    EXPECT_EQ(HistoryRows(*target_, "Отразяване на проект"), 0);
    EXPECT_EQ(doc_->CurrentLID(), kProjectCadastreLid);
  }
}

// The lists the walk makes for the whole-parcel layout: the two parcels, their boundaries, and
// the one neighbour that stays.
TEST_F(ReflectionTest, TheWalkListsTheReplacedParcelsTheirBoundariesAndTheStayingNeighbour) {
  WholeParcels();
  // Polygon ids are looked up by a point inside the parcel, so they must be taken before the
  // clearing removes the two polygons.
  const int neighbour = PolygonAt(*target_, {125, 50});
  const std::vector<int> replaced{PolygonAt(*target_, {25, 50}), PolygonAt(*target_, {75, 50})};
  TProjectReflection reflection(*manager_, prompts_, selection_, *target_);
  ASSERT_TRUE(reflection.ReflectProject());
  std::vector<int> removed = reflection.RemovedPolygons();
  // The order in which the walk finds the parcels is not part of the expectation, so both lists
  // are sorted before they are compared.
  std::sort(removed.begin(), removed.end());
  std::vector<int> expected = replaced;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_EQ(reflection.Neighbours(), std::vector<int>{neighbour});
  // The outer sides of both and the chain between them: bottom and top split at x = 50 and 100.
  EXPECT_EQ(reflection.RemovedChains().size(), 7u);
  // One for each replaced parcel: 1.1 to 1.10 and 1.2 to 1.10.
  EXPECT_EQ(reflection.Successions().size(), 2u);
  EXPECT_FALSE(target_->Get_PG()->FindRecord(replaced[0]));
}

}  // namespace project_reflection_test
