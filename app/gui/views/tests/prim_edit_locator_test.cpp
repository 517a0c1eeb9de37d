// The locator that moves texts, labels and symbols, driven by clicks, keys and typed coordinates on
// the view's panel over a real map folder.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QAction>
#include <QLineEdit>

#include <cmath>

#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/prim_edit_locator.h"
#include "app/gui/views/prim_edit_tool.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/picking.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"

namespace view_test {
namespace prim_edit_locator_test {

constexpr TUPoint kTextAt{100, 150};
constexpr int kNoClass = -1;

// The first class of the kind in the layer's user objects.
int FirstClass(TLayer& layer, int kind) {
  TUserObjects* uo = layer.Get_UO();
  for (bool more = uo->First(); more; more = uo->Next())
    if (uo->Get_PrimitiveType() == kind) return uo->Get_UserIndex();
  return kNoClass;
}
constexpr TUPoint kSymbolAt{300, 120};
// Points inside the extents, which lie right of the insertion points at this class and scale.
constexpr TUPoint kTextHit{115, 150};
constexpr TUPoint kSymbolHit{302, 118};

class PrimEditLocatorTest : public BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    view_->SetViewWindow({0, 0, 400, 300});
    const int textClass = FirstClass(*layer_, prim_kind::Text);
    const int symbolClass = FirstClass(*layer_, prim_kind::Symbol);
    ASSERT_NE(kNoClass, textClass);
    ASSERT_NE(kNoClass, symbolClass);
    Edit([&] {
      ASSERT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(layer_->Get_Prim(prim_kind::Text)), &text_, textClass,
                               &kTextAt, "дълъг надпис за местене", 0, 0, 0));
      ASSERT_EQ(0, SB_Generate(static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)), &symbol_, symbolClass,
                               &kSymbolAt, 0, 0));
    });
    Settle();
    locator_ = std::make_unique<TPrimEditLocator>(&Panel(), view_->InputPointsMenu(), doc_->DisplayBundles.get());
    locator_->Layer = layer_;
    locator_->PixelSize = 1.0;
    // What the editing tool picks: the first primitive of the current layer under the point, taken
    // over when it is a label, a symbol or a text.
    locator_->OnPickPrimitive = [this](int& kind, int& info, TUPoint point) {
      TPrimitive* found = nullptr;
      TPrimInfoArr hits;
      if (LR_FindBackward(layer_, &point, TBaseMapViewWnd::kPickPixels, &found, &hits) != 0 || hits.Count() == 0)
        return false;
      kind = hits[0].Kind;
      info = hits[0].Info;
      return kind == prim_kind::Label || kind == prim_kind::Symbol || kind == prim_kind::Text;
    };
  }
  void TearDown() override {
    locator_.reset();
    BaseViewTest::TearDown();
  }

  // Starts the locator, plays the script, and stops it once the script is through.
  void Play() {
    Then([this] {
      locator_->Stop();
      return true;
    });
    RunLocator();
  }
  // Starts the locator and plays the script until the locator stops.
  void RunLocator() {
    Run([&] {
      locator_->Start(devices_, points_);
      while (locator_->Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
  }
  // Checks made between the clicks, once those before them are through.
  void Check(std::function<void()> check) {
    Then([check = std::move(check)] {
      check();
      return true;
    });
  }
  void ExpectState(bool active, int mode, unsigned count) {
    EXPECT_EQ(active, locator_->Active());
    EXPECT_EQ(mode, locator_->Mode());
    EXPECT_EQ(count, locator_->NCount());
  }
  TUPoint TextPosition() {
    TUPoint at{};
    EXPECT_EQ(0, TX_GetCoords(static_cast<TPrimitiveTX*>(layer_->Get_Prim(prim_kind::Text)), text_, &at));
    return at;
  }
  TUPoint SymbolPosition() {
    TUPoint at{};
    EXPECT_EQ(0, SB_GetCoords(static_cast<TPrimitiveSB*>(layer_->Get_Prim(prim_kind::Symbol)), symbol_, &at));
    return at;
  }
  // The middle of the picked primitive's outline: a click there hits it.
  TUPoint OutlineMiddle() {
    const TUPoint* o = locator_->Outline();
    return TUPoint{(o[0].x + o[2].x) / 2, (o[0].y + o[2].y) / 2};
  }
  void BeginRedaction() { ASSERT_TRUE(doc_->BeginRedaction({-100, -100, 500, 400})); }

  int text_ = 0;
  int symbol_ = 0;
  std::unique_ptr<TPrimEditLocator> locator_;
  TDPoint devices_[3]{};
  TUPoint points_[3]{};
};

TEST_F(PrimEditLocatorTest, APickShowsTheOutlineAroundTheInsertionPointAndDrawingItTwiceErasesIt) {
  ClickAt(kSymbolHit);
  Check([&] {
    ExpectState(true, TPrimEditLocator::kPicked, 1);
    EXPECT_EQ(prim_kind::Symbol, locator_->Kind());
    EXPECT_EQ(symbol_, locator_->Info());
    EXPECT_TRUE(locator_->OutlineShown());
    // The outline is a closed ring whose box is the extent the layer keeps for the symbol.
    const TUPoint* o = locator_->Outline();
    EXPECT_EQ(o[0].x, o[4].x);
    EXPECT_EQ(o[0].y, o[4].y);
    TPrimitive* symbols = layer_->Get_Prim(prim_kind::Symbol);
    ASSERT_TRUE(symbols->FindRecord(symbol_));
    // (The layer rounds its boxes out to the metre.)
    const TUWindow kept = symbols->Get_Window();
    EXPECT_NEAR(kept.XMin, std::min({o[0].x, o[1].x, o[2].x, o[3].x}), 1.0);
    EXPECT_NEAR(kept.YMin, std::min({o[0].y, o[1].y, o[2].y, o[3].y}), 1.0);
    EXPECT_NEAR(kept.XMax, std::max({o[0].x, o[1].x, o[2].x, o[3].x}), 1.0);
    EXPECT_NEAR(kept.YMax, std::max({o[0].y, o[1].y, o[2].y, o[3].y}), 1.0);
    const QImage shown = Picture();
    locator_->DrawOutline();
    const QImage erased = Picture();
    EXPECT_NE(shown, erased);
    // The blue mark of the insertion point stands 3 pixels out from it.
    const QPoint mark = Device(kSymbolAt) - QPoint(3, 0);
    EXPECT_NE(shown.pixel(mark), erased.pixel(mark));
    locator_->DrawOutline();
    EXPECT_EQ(shown, Picture()) << "drawn twice leaves the picture as it was";
  });
  // A click on nothing movable lets the primitive go.
  ClickAt({200, 40});
  Check([&] {
    ExpectState(false, TPrimEditLocator::kPicked, 0);
    EXPECT_FALSE(locator_->OutlineShown());
  });
  const QImage before = Picture();
  Play();
  EXPECT_EQ(before, Picture()) << "the locator leaves nothing of its own behind";
}

TEST_F(PrimEditLocatorTest, AClickFivePixelsFromTheInsertionPointGrabsAndSevenPixelsOnTheSameTextChangesNothing) {
  struct Case {
    const char* name;
    double dx;
    int mode;
    unsigned count;
  } cases[] = {
      {"5 pixels: grabbed", 5, TPrimEditLocator::kMoving, 2},
      {"7 pixels: a new pick of the same text", 7, TPrimEditLocator::kPicked, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(kTextHit);
    Check([&] {
      ExpectState(true, TPrimEditLocator::kPicked, 1);
      EXPECT_EQ(prim_kind::Text, locator_->Kind());
      EXPECT_EQ(text_, locator_->Info());
    });
    ClickAt({kTextAt.x + c.dx, kTextAt.y});
    Check([&] {
      ExpectState(true, c.mode, c.count);
      EXPECT_EQ(text_, locator_->Info());
      if (c.mode == TPrimEditLocator::kMoving) {
        // The grab stores the insertion point itself, not the pixel clicked.
        EXPECT_EQ(kTextAt.x, points_[1].x);
        EXPECT_EQ(kTextAt.y, points_[1].y);
      }
    });
    Play();
  }
}

TEST_F(PrimEditLocatorTest, PickGrabAndDropMoveASymbolAndAFourthClickGrabsItAgain) {
  BeginRedaction();
  const TUPoint to{340, 160};
  ClickAt(kSymbolHit);
  ClickAt({kSymbolAt.x + 2, kSymbolAt.y + 2});
  ClickAt(to);
  Check([&] {
    // Dropped: written, picked again at the new place with the drop as the first point.
    ExpectState(true, TPrimEditLocator::kPicked, 1);
    EXPECT_EQ(to.x, SymbolPosition().x);
    EXPECT_EQ(to.y, SymbolPosition().y);
    EXPECT_EQ(to.x, locator_->Position().x);
    EXPECT_EQ(to.x, points_[0].x);
    EXPECT_EQ(to.y, points_[0].y);
    EXPECT_TRUE(locator_->OutlineShown());
  });
  ClickAt({to.x + 4, to.y - 3});
  Check([&] {
    ExpectState(true, TPrimEditLocator::kMoving, 2);
    EXPECT_EQ(symbol_, locator_->Info());
  });
  // Escape stops the locator: the second move is not written.
  Key(Qt::Key_Escape);
  RunLocator();
  EXPECT_FALSE(locator_->Active());
  EXPECT_EQ(to.x, SymbolPosition().x);
  EXPECT_EQ(to.y, SymbolPosition().y);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PrimEditLocatorTest, ATypedCoordinateMovesThePickedTextsOutlineAndCountsAsAPoint) {
  BeginRedaction();
  const TUPoint typed{150, 200};
  ClickAt(kTextHit);
  Then([&] {
    const TUPoint before = locator_->Outline()[0];
    locator_->RightBox()->setText("150");
    locator_->LeftBox()->setText("200");
    QTest::keyClick(locator_->LeftBox(), Qt::Key_Return);
    ExpectState(true, TPrimEditLocator::kPicked, 2);
    EXPECT_EQ(typed.x, locator_->Position().x);
    EXPECT_EQ(typed.y, locator_->Position().y);
    EXPECT_DOUBLE_EQ(before.x + typed.x - kTextAt.x, locator_->Outline()[0].x);
    EXPECT_DOUBLE_EQ(before.y + typed.y - kTextAt.y, locator_->Outline()[0].y);
    // Only the outline moved; the text is where it was.
    EXPECT_EQ(kTextAt.x, TextPosition().x);
    return true;
  });
  // A second point typed completes the three: the text goes there.
  Then([&] {
    locator_->SetNextPoint({160, 210});
    ExpectState(true, TPrimEditLocator::kPicked, 1);
    EXPECT_EQ(160, TextPosition().x);
    EXPECT_EQ(210, TextPosition().y);
    return true;
  });
  Play();
}

TEST_F(PrimEditLocatorTest, AMoveTheLayerRefusesPutsTheOutlineBackAndSaysWhy) {
  // No redaction: the layer takes no change.
  ClickAt(kSymbolHit);
  TUPoint before[TPrimEditLocator::kOutlinePoints]{};
  Check([&] { std::copy(locator_->Outline(), locator_->Outline() + TPrimEditLocator::kOutlinePoints, before); });
  ClickAt({kSymbolAt.x + 1, kSymbolAt.y - 1});
  ClickAt({250, 60});
  Check([&] {
    ExpectState(true, TPrimEditLocator::kPicked, 1);
    EXPECT_EQ(kSymbolAt.x, locator_->Position().x);
    EXPECT_EQ(kSymbolAt.y, locator_->Position().y);
    for (int i = 0; i < TPrimEditLocator::kOutlinePoints; ++i) {
      EXPECT_EQ(before[i].x, locator_->Outline()[i].x);
      EXPECT_EQ(before[i].y, locator_->Outline()[i].y);
    }
  });
  Play();
  EXPECT_EQ(kSymbolAt.x, SymbolPosition().x);
  EXPECT_EQ(kSymbolAt.y, SymbolPosition().y);
  EXPECT_EQ(1u, messages_.size());
}

TEST_F(PrimEditLocatorTest, EndOfThePopupStopsTheLocatorWithoutMoving) {
  BeginRedaction();
  ClickAt(kSymbolHit);
  ClickAt({kSymbolAt.x, kSymbolAt.y + 1});
  Then([&] {
    view_->Comps().Item("miIPTEnd")->trigger();
    return true;
  });
  RunLocator();
  EXPECT_FALSE(locator_->Active());
  EXPECT_EQ(kSymbolAt.x, SymbolPosition().x);
  EXPECT_EQ(kSymbolAt.y, SymbolPosition().y);
}

TEST_F(PrimEditLocatorTest, TheSpaceKeyStepsToACandidateThatTheNextMoveTakes) {
  BeginRedaction();
  int spaces = 0;
  EXPECT_NO_THROW(view_->DispatchSpaceKey(' ')) << "no tool listens: nothing happens";
  // The editing tool's stepping: the next candidate, here the symbol, becomes the pick.
  view_->OnSpaceKey = [&](TBaseMapViewWnd& view, char key) {
    EXPECT_EQ(view_.get(), &view);
    EXPECT_EQ(' ', key);
    ++spaces;
    TPrimitive* symbols = layer_->Get_Prim(prim_kind::Symbol);
    ASSERT_TRUE(symbols->FindRecord(symbol_));
    locator_->SetCandidate(symbols);
  };
  ClickAt(kTextHit);
  Then([&] {
    view_->DispatchSpaceKey(' ');
    ExpectState(true, TPrimEditLocator::kPicked, 1);
    EXPECT_EQ(prim_kind::Symbol, locator_->Kind());
    EXPECT_EQ(symbol_, locator_->Info());
    return true;
  });
  ClickAt({kSymbolAt.x + 2, kSymbolAt.y});
  ClickAt({320, 60});
  Check([&] {
    EXPECT_EQ(320, SymbolPosition().x);
    EXPECT_EQ(60, SymbolPosition().y);
    EXPECT_EQ(kTextAt.x, TextPosition().x);
  });
  // A candidate that cannot be moved lets the pick go.
  Then([&] {
    locator_->SetCandidate(nullptr);
    ExpectState(false, TPrimEditLocator::kPicked, 0);
    return true;
  });
  Play();
  EXPECT_EQ(1, spaces);
}

// The tool of the view drives its own edit locator and the properties window.
class PrimEditToolTest : public PrimEditLocatorTest {
protected:
  CPrimEditTool& Tool() { return view_->PrimEditTool(); }
  void PlayTool() {
    Then([this] {
      Tool().Locator().Stop();
      return true;
    });
    Run([&] {
      Tool().Start();
      while (Tool().Locator().Started) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
  }
  void Space(bool shift) {
    Then([this, shift] {
      // The key that brings Space carries the modifiers the tool reads.
      if (shift) QTest::keyPress(&Panel(), Qt::Key_Shift, Qt::ShiftModifier);
      view_->DispatchSpaceKey(' ');
      if (shift) QTest::keyRelease(&Panel(), Qt::Key_Shift, Qt::NoModifier);
      return true;
    });
  }
};

TEST_F(PrimEditToolTest, ATextIsTakenOverAndShownInThePropertiesWindowAChainOnlyShown) {
  struct Case {
    const char* name;
    TUPoint click;
    int kind;
    bool takenOver;
  } cases[] = {
      {"text", kTextHit, prim_kind::Text, true},
      {"symbol", kSymbolHit, prim_kind::Symbol, true},
      {"chain", {100, 75}, prim_kind::Chain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(c.click);
    Check([&] {
      EXPECT_TRUE(Tool().PropsWindow().isVisible());
      EXPECT_EQ(c.kind, Tool().PropsWindow().Kind);
      EXPECT_EQ(c.takenOver, Tool().Locator().Active());
      EXPECT_TRUE(view_->OnSpaceKey);
    });
    PlayTool();
    // The stop hides the window and lets the Space key go.
    EXPECT_FALSE(Tool().PropsWindow().isVisible());
    EXPECT_FALSE(view_->OnSpaceKey);
    EXPECT_FALSE(Tool().Locator().Active());
  }
  // Nothing under the point: the window hides.
  ClickAt(kTextHit);
  ClickAt({200, 20});
  Check([&] {
    EXPECT_FALSE(Tool().PropsWindow().isVisible());
    EXPECT_TRUE(Tool().Candidates().empty());
  });
  PlayTool();
}

TEST_F(PrimEditToolTest, SpaceStepsThroughTheCandidatesAndShiftSpaceLooksForAnotherKind) {
  // A second text over the first, and a line through the symbol.
  Edit([&] {
    int second = 0;
    const TUPoint at{kTextAt.x + 4, kTextAt.y};
    ASSERT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(layer_->Get_Prim(prim_kind::Text)), &second,
                             FirstClass(*layer_, prim_kind::Text), &at, "втори надпис отгоре", 0, 0, 0));
    shell_test::PlaceLine(*layer_, {290, kSymbolHit.y}, {320, kSymbolHit.y});
  });
  Settle();
  const auto kinds = [&] {
    std::vector<int> k;
    for (const TPrimInfo& c : Tool().Candidates()) k.push_back(c.Kind);
    return k;
  };
  // Two texts: Shift+Space comes back where it started, Space goes round.
  ClickAt(kTextHit);
  Check([&] {
    EXPECT_EQ(std::vector<int>({prim_kind::Text, prim_kind::Text}), kinds());
    EXPECT_EQ(0, Tool().Current());
  });
  Space(true);
  Check([&] { EXPECT_EQ(0, Tool().Current()) << "all of one kind: back where it started"; });
  Space(false);
  Check([&] {
    EXPECT_EQ(1, Tool().Current());
    EXPECT_EQ(Tool().Candidates()[1].Info, Tool().Locator().Info()) << "the locator took the second text";
    EXPECT_TRUE(Tool().Locator().Active());
  });
  Space(false);
  Check([&] { EXPECT_EQ(0, Tool().Current()) << "after the last comes the first"; });
  // The symbol and the line: Shift+Space goes to the other kind; a line is not taken over.
  ClickAt(kSymbolHit);
  Check([&] {
    ASSERT_EQ(2u, Tool().Candidates().size());
    EXPECT_NE(Tool().Candidates()[0].Kind, Tool().Candidates()[1].Kind);
  });
  Space(true);
  Check([&] {
    EXPECT_EQ(1, Tool().Current());
    const bool chain = Tool().Candidates()[1].Kind == prim_kind::Chain;
    EXPECT_EQ(!chain, Tool().Locator().Active());
    EXPECT_EQ(Tool().Candidates()[1].Info, Tool().PropsWindow().EditInfo);
  });
  PlayTool();
  EXPECT_NO_THROW(view_->DispatchSpaceKey(' ')) << "stopped: Space does nothing";
}

TEST_F(PrimEditToolTest, TheSelectedPrimitivesAskedForAreTheWindowsKindOfTheCurrentLayer) {
  TLayer* other = doc_->GetLayer(kProjectCadastreLid, true);
  ASSERT_TRUE(other);
  TPrimitiveCH* ch = layer_->Get_CH();
  ASSERT_TRUE(ch->FindFirst({0, 0, 400, 300}, 0, nullptr));
  const int chain = ch->Get_Info();
  view_->Selection().Add(THilightPrimInfo(layer_->LID, prim_kind::Chain, chain), 0xFFFF, true);
  view_->Selection().Add(THilightPrimInfo(other->LID, prim_kind::Chain, chain), 0xFFFF, true);
  view_->Selection().Add(THilightPrimInfo(layer_->LID, prim_kind::Symbol, symbol_), 0xFFFF, true);
  TPrimitivePropsDlg& props = Tool().PropsWindow();
  props.Kind = prim_kind::Chain;
  std::set<int> infos;
  props.OnGetSelected(&props, infos);
  EXPECT_EQ(std::set<int>{chain}, infos);
}

}  // namespace prim_edit_locator_test
}  // namespace view_test
