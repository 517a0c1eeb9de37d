// The document manager: the order in which views hear of events, views that refuse to close, the
// active map view, the document's life through it, and the long runs that hold the views.
#include <gtest/gtest.h>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/long_run.h"
#include "map_document_fixture.h"

using namespace shell_test;

class DocManagerTest : public MapDocumentTest {
protected:
  void AddViews() {
    NewMap();
    map1_ = std::make_unique<RecordingView>(*manager_, CDocViewBase::kMapView, "map1", journal_);
    sd_ = std::make_unique<RecordingView>(*manager_, CDocViewBase::kCadastreView, "sd", journal_);
    map2_ = std::make_unique<RecordingView>(*manager_, CDocViewBase::kMapView, "map2", journal_);
    for (CDocViewBase* view : {map1_.get(), sd_.get(), map2_.get()}) manager_->AddView(view);
    journal_.clear();
  }
  std::unique_ptr<RecordingView> map1_, sd_, map2_;
};

TEST_F(DocManagerTest, ClosingWithoutADocumentCallsNothing) {
  EXPECT_TRUE(manager_->CloseDocument(false));
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(manager_->IsDocumentOpen());
}

TEST_F(DocManagerTest, BroadcastsReachTheirViewsInTheirOrder) {
  AddViews();
  manager_->NotifyCurrentLayerChanged();
  manager_->UpdateMapViews();
  manager_->NotifyDataChanged(CDocViewBase::kOwnersChanged);
  manager_->AppActivate(false);
  EXPECT_EQ(journal_, (std::vector<std::string>{"map2 layer", "sd layer", "map1 layer", "frame disable", "map1 update",
                                                "map2 update", "frame enable", "map1 data 101", "sd data 101",
                                                "map2 data 101", "map1 inactive", "sd inactive", "map2 inactive"}));
  // A change of the current layer reaches the views too.
  journal_.clear();
  answers_ = {MessageBoxes::IDYES};
  ASSERT_TRUE(manager_->Document->SetCurrentLayer(2, false));
  EXPECT_EQ(journal_, (std::vector<std::string>{"map2 layer", "sd layer", "map1 layer"}));
  manager_->Views.clear();
}

TEST_F(DocManagerTest, ActiveMapViewIsTheActiveOneElseTheLastMapView) {
  AddViews();
  EXPECT_EQ(manager_->GetActiveMapView(), map2_.get());
  EXPECT_EQ(journal_, std::vector<std::string>{"map2 activated"});
  map2_->active = false;
  map1_->active = true;
  EXPECT_EQ(manager_->GetActiveMapView(), map1_.get());
  manager_->RemoveView(map1_.get());
  manager_->RemoveView(map2_.get());
  EXPECT_EQ(manager_->GetActiveMapView(), nullptr);
  manager_->Views.clear();
}

TEST_F(DocManagerTest, AViewThatRefusesKeepsTheDocumentUnlessForced) {
  AddViews();
  sd_->refuseClose = true;
  EXPECT_FALSE(manager_->CloseDocument(false));
  EXPECT_TRUE(manager_->IsDocumentOpen());
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"map2 close", "frame remove 2", "sd close", "map1 close", "frame remove 0"}));
  EXPECT_EQ(manager_->Views, std::vector<CDocViewBase*>{sd_.get()});
  EXPECT_TRUE(manager_->CloseDocument(true));
  EXPECT_FALSE(manager_->Document);
  EXPECT_TRUE(manager_->Views.empty());
}

TEST_F(DocManagerTest, AFailedInitialisationLeavesNoDocument) {
  std::filesystem::remove(program_ / "DisplayBundles.ini");
  try {
    manager_->NewDocument();
    ADD_FAILURE() << "initialised";
  } catch (const EMapDocument& e) {
    EXPECT_NE(e.Message().find("Файлът с визуализационни характеристики"), std::string::npos);
  }
  EXPECT_FALSE(manager_->Document);
}

TEST_F(DocManagerTest, AnAttributeFileThatCannotBeWrittenAtCloseIsShownAndTheDocumentStillCloses) {
  CMapDocument& map = NewMap();
  const std::filesystem::path attributes = std::filesystem::path(map.Path) / CMapDocAttributes::kFileName;
  ASSERT_TRUE(std::filesystem::exists(attributes));
  // A folder where the attribute file was: nothing can be written or renamed over it.
  std::filesystem::remove(attributes);
  std::filesystem::create_directories(attributes / "in the way");
  EXPECT_TRUE(manager_->CloseDocument(true));
  EXPECT_FALSE(manager_->Document);
  EXPECT_TRUE(Said("Грешка при запис на атрибутите на кртата: "));
}

// While a long run lasts the views keep what they show and the frame's controls wait: they hear when
// the outermost run begins and ends, and what they were asked in between reaches them once each,
// first asked first, before they hear of its end; a view registered meanwhile hears of the run as
// the others. The frame's controls come back last.
TEST_F(DocManagerTest, ALongRunHoldsWhatTheViewsAreAskedUntilItEnds) {
  using Journal = std::vector<std::string>;
  const struct {
    const char* asked;
    std::function<void(CDocManager&)> ask;
    Journal atEnd;
  } cases[] = {
      {"nothing", [](CDocManager&) {}, {"map1 run end", "sd run end", "map2 run end", "late run end", "frame enable"}},
      {"map views twice, owners, the nomenclature and the owners again",
       [](CDocManager& m) {
         m.UpdateMapViews();
         m.NotifyDataChanged(CDocViewBase::kOwnersChanged);
         m.NotifyDataChanged(CDocViewBase::kNomenclatureChanged);
         m.UpdateMapViews();
         m.NotifyDataChanged(CDocViewBase::kOwnersChanged);
       },
       {"frame disable", "map1 update", "map2 update", "frame enable", "map1 data 101", "sd data 101", "map2 data 101",
        "late data 101", "map1 data 100", "sd data 100", "map2 data 100", "late data 100", "map1 run end", "sd run end",
        "map2 run end", "late run end", "frame enable"}},
      {"the map views and then every view",
       [](CDocManager& m) {
         m.UpdateMapViews();
         m.UpdateViews();
       },
       {"frame disable", "map1 update", "sd update", "map2 update", "late update", "frame enable", "map1 run end",
        "sd run end", "map2 run end", "late run end", "frame enable"}},
  };
  AddViews();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    RecordingView late(*manager_, CDocViewBase::kCadastreView, "late", journal_);
    journal_.clear();
    {
      CLongRun outer(*manager_->Document);
      EXPECT_TRUE(manager_->InLongRun());
      {
        CLongRun inner(*manager_->Document);
        c.ask(*manager_);
      }
      EXPECT_TRUE(manager_->InLongRun());
      manager_->AddView(&late);
      EXPECT_EQ(journal_, (Journal{"frame disable", "map1 run", "sd run", "map2 run", "late run"}))
          << "nothing given yet";
      journal_.clear();
    }
    EXPECT_FALSE(manager_->InLongRun());
    EXPECT_EQ(journal_, c.atEnd);
    // After the run the requests reach the views at once again.
    journal_.clear();
    manager_->NotifyDataChanged(CDocViewBase::kPadDataChanged);
    EXPECT_EQ(journal_, (Journal{"map1 data 102", "sd data 102", "map2 data 102", "late data 102"}));
    manager_->RemoveView(&late);
  }
  manager_->Views.clear();
}

// An import closes and reopens its map before its run ends: the run outlives the document.
TEST_F(DocManagerTest, ALongRunMayOutliveItsDocument) {
  AddViews();
  {
    CLongRun run(*manager_->Document);
    manager_->UpdateViews();
    EXPECT_TRUE(manager_->CloseDocument(true));
    NewMap("Отново");
  }
  EXPECT_FALSE(manager_->InLongRun());
  // The held update goes to the views there are then: none, the closed ones are not called.
  EXPECT_EQ(journal_,
            (std::vector<std::string>{"frame disable", "map1 run", "sd run", "map2 run", "map2 close", "frame remove 2",
                                      "sd close", "frame remove 1", "map1 close", "frame remove 0", "frame none",
                                      "frame document", "frame disable", "frame enable", "frame enable"}));
}
