// The chain edit commands on the engine's chains: each pick one undo step, the canvas drawn as the
// layer now is, refusals reported, and the crossing of a window's chains as one step that a stop
// or a failure takes back whole.
#include "edkit/chain_commands.h"

#include <algorithm>

#include "edit_fixture.h"
#include "edkit/edit_commands.h"
#include "edkit/point_moving.h"
#include "edkit/topology_commands.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "planemath/tests/crossing_inside.h"
#include "shapecore/chain_row.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"
#include "viewkit/panel_wst.h"

namespace chain_commands_test {

using namespace edit_test;
namespace kind = prim_kind;

const std::string kRefused = "Недопустима операция !";

class ChainCommands : public EditFixture {
public:
  // The live chain with these two end points, either way round; null when none.
  const TChainRow* Between(const std::vector<TChainRow>& rows, TUPoint a, TUPoint b) {
    const auto same = [](TUPoint p, TUPoint q) { return std::abs(p.x - q.x) < 1e-6 && std::abs(p.y - q.y) < 1e-6; };
    for (const TChainRow& r : rows) {
      const TUPoint f = r.Points.front(), l = r.Points.back();
      if ((same(f, a) && same(l, b)) || (same(f, b) && same(l, a))) return &r;
    }
    return nullptr;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (const TShownBox& b : boxes) t.push_back(b.text);
    return t;
  }
};

TEST_F(ChainCommands, AHiddenOrUnselectableKindRefusesEveryCommandBeforeItAsks) {
  using TCommand = std::function<int(ChainCommands&)>;
  const TCommand commands[] = {
      [](ChainCommands& t) { return ECH_RemovePoint(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_Split(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_Lenghten(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_Reverse(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_Detail(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_DetailQuad(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return END_Join(&t.canvas, t.layer, nullptr); },
      [](ChainCommands& t) { return ECH_MovePoint(&t.canvas, t.layer, nullptr); },
  };
  HideKind(kind::Chain, true);
  for (const TCommand& command : commands) {
    boxes.clear();
    EXPECT_EQ(command(*this), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Трябва да направите избрания тип примитив видим и избираем");
    EXPECT_EQ(boxes[0].caption, "Внимание!");
    EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONINFORMATION);
  }
  EXPECT_FALSE(stalled);
}

TEST_F(ChainCommands, PicksChangeTheChainsOneUndoStepEachAndRefusalsAreReported) {
  struct Case {
    const char* what;
    std::function<int(ChainCommands&)> command;
    TUPoint at;
    int result;  // of the command
    std::vector<std::string> messages;
    std::function<void(ChainCommands&)> check;  // of the layer after the pick
  } cases[] = {
      {"a vertex removed",
       [](ChainCommands& t) { return ECH_RemovePoint(&t.canvas, t.layer, nullptr); },
       {60, 120},
       0,
       {},
       [](ChainCommands& t) {
         const auto rows = t.Chains();
         EXPECT_EQ(t.Between(rows, {20, 80}, {20, 80})->Points.size(), 4u);
       }},
      {"a point on a two-point chain is no vertex to remove",
       [](ChainCommands& t) { return ECH_RemovePoint(&t.canvas, t.layer, nullptr); },
       {50, 20},
       20519,
       {kRefused},
       nullptr},
      {"a chain split where it was clicked",
       [](ChainCommands& t) { return ECH_Split(&t.canvas, t.layer, nullptr); },
       {50, 21},
       0,
       {},
       [](ChainCommands& t) {
         const auto rows = t.Chains();
         EXPECT_NE(t.Between(rows, {20, 20}, {50, 20}), nullptr);
         EXPECT_NE(t.Between(rows, {50, 20}, {80, 20}), nullptr);
       }},
      {"a chain reversed",
       [](ChainCommands& t) { return ECH_Reverse(&t.canvas, t.layer, nullptr); },
       {50, 20},
       0,
       {},
       [](ChainCommands& t) {
         ASSERT_TRUE(t.layer->Get_CH()->FindRecord(t.made.a));
         EXPECT_EQ(ReadChainRow(*t.layer->Get_CH()).Points.front().x, 80);
       }},
      {"a free end lengthened to the line beyond it",
       [](ChainCommands& t) { return ECH_Lenghten(&t.canvas, t.layer, nullptr); },
       {120, 60},
       0,
       {},
       [](ChainCommands& t) {
         EXPECT_NE(t.Between(t.Chains(), {80, 60}, {150, 60}), nullptr);
       }},
  };
  Committed([&] { Line({{150, 5}, {150, 100}}); });  // the line the free end is lengthened to
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Stored();
    boxes.clear();
    ClickAt(c.at.x, c.at.y);
    EscapeKey();
    EXPECT_EQ(c.command(*this), c.result);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(Texts(), c.messages);
    if (c.check) {
      c.check(*this);
      EXPECT_EQ(StaleCount(), 0);
      E_Undo(&canvas, layer);
    }
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(ChainCommands, LenghteningWithTheViewOutsideTheRedactionSaysSoTwiceAndAsksAgain) {
  const TUWindow away{300, 0, 300 + kWidth, kHeight};
  canvas.Primitives().SetTransformation(&away, TDRect{0, 0, kWidth, kHeight});
  const auto before = Stored();
  ClickAt(320, 60);
  ClickAt(330, 60);
  EscapeKey();
  EXPECT_EQ(ECH_Lenghten(&canvas, layer, nullptr), 0);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(Texts(), (std::vector<std::string>{kOutsideText, kRefused, kOutsideText, kRefused}));
  EXPECT_EQ(Stored(), before);
}

TEST_F(ChainCommands, DetailingCutsAtEveryInnerVertexAsOneUndoStep) {
  struct Case {
    const char* what;
    std::function<void(ChainCommands&)> script;
    std::function<int(ChainCommands&)> command;
    int result;
    std::vector<std::string> messages;
    bool changed;
  } cases[] = {
      {"the picked ring",
       [](ChainCommands& t) {
         t.ClickAt(150, 140);  // nothing there: asked again
         t.ClickAt(60, 100);
       },
       [](ChainCommands& t) { return ECH_Detail(&t.canvas, t.layer, nullptr); },
       0,
       {},
       true},
      {"cancelled at the prompt",
       [](ChainCommands& t) { t.EscapeKey(); },
       [](ChainCommands& t) { return ECH_Detail(&t.canvas, t.layer, nullptr); },
       3,
       {},
       false},
      {"a window round the ring",
       [](ChainCommands& t) {
         t.ClickAt(10, 70);
         t.ClickAt(70, 130);
       },
       [](ChainCommands& t) { return ECH_DetailQuad(&t.canvas, t.layer, nullptr); },
       0,
       {},
       true},
      {"a window without chains",
       [](ChainCommands& t) {
         t.ClickAt(130, 120);
         t.ClickAt(155, 145);
       },
       [](ChainCommands& t) { return ECH_DetailQuad(&t.canvas, t.layer, nullptr); },
       1,
       {},
       false},
      {"a window outside the redaction",
       [](ChainCommands& t) {
         t.ClickAt(165, 30);
         t.ClickAt(195, 50);
       },
       [](ChainCommands& t) { return ECH_DetailQuad(&t.canvas, t.layer, nullptr); },
       1,
       {kOutsideText},
       false},
      {"a window cancelled",
       [](ChainCommands& t) { t.EscapeKey(); },
       [](ChainCommands& t) { return ECH_DetailQuad(&t.canvas, t.layer, nullptr); },
       3,
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Stored();
    boxes.clear();
    c.script(*this);
    EXPECT_EQ(c.command(*this), c.result);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(Texts(), c.messages);
    if (c.changed) {
      const auto rows = Chains();
      EXPECT_EQ(Between(rows, {20, 80}, {20, 80}), nullptr);
      for (auto [a, b] : {std::pair<TUPoint, TUPoint>{{20, 80}, {60, 80}},
                          {{60, 80}, {60, 120}},
                          {{60, 120}, {20, 120}},
                          {{20, 120}, {20, 80}}})
        EXPECT_NE(Between(rows, a, b), nullptr);
      EXPECT_EQ(StaleCount(), 0);
      E_Undo(&canvas, layer);
    }
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(layer->HaveUndoRec());
  }
}

// The layer's progress receiver asking to stop at the first progress message.
class TStopAtOnce : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (info && state == psProgress) info->Stop = 1;
    return 0;
  }
};

TEST_F(ChainCommands, AStopWhileDetailingEndsTheCommandQuietlyAndTheCutsMadeAreOneUndoStep) {
  const auto before = Stored();
  TStopAtOnce stop;
  TPulseReceiver* previous = layer->SetPulseHandle(&stop);
  ClickAt(60, 100);
  const int result = ECH_Detail(&canvas, layer, nullptr);
  layer->SetPulseHandle(previous);
  EXPECT_EQ(result, 3);
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(Stored(), before);  // the cut before the stop stays
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
  EXPECT_FALSE(layer->HaveUndoRec());
}

// A progress window that asks to stop after the given number of steps.
class TStopAfter : public TProgressMngrBase {
public:
  explicit TStopAfter(int steps) : steps_(steps) {}
  void Show() override {}
  void Hide() override {}
  void SetInterval(int, int maximum) override { Maximum = maximum; }
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override { return std::exchange(position_, position); }
  int IncProgress(int step) override { return std::exchange(position_, position_ + step); }
  void SetCaption(const std::string&) override {}
  bool IsStopped() override { return position_ >= steps_; }
  void Pulse() override {}
  int Maximum = -1;

private:
  int steps_;
  int position_ = 0;
};

class CrossChains : public ChainCommands {
public:
  void Cross(TProgressMngrBase* progress = nullptr) { ECH_Cross(&canvas, layer, TUWindow{85, 22, 158, 58}, progress); }
  // Every chain of the window that is not free, as the command collects them.
  std::vector<ChainInfo> Collected() {
    std::vector<ChainInfo> list;
    TPrimitiveCH* ch = layer->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {85, 22, 158, 58}, 0, nullptr); hit; hit = find.FindNext())
      if (ch->Get_ChainType() < 254) list.emplace_back(ch);
    return list;
  }
};

TEST_F(CrossChains, CrossingChainsAreCutAtTheirCrossingAsOneUndoStep) {
  const int p = Line({{90, 30}, {150, 50}});
  const int q = Line({{90, 50}, {150, 30}});
  const auto before = Stored();
  TStopAfter progress(100);
  Cross(&progress);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(progress.Maximum, 1);  // only the earlier of the pair is regenerated
  const auto rows = Chains();
  for (auto [a, b] : {std::pair<TUPoint, TUPoint>{{90, 30}, {120, 40}},
                      {{120, 40}, {150, 50}},
                      {{90, 50}, {120, 40}},
                      {{120, 40}, {150, 30}}})
    EXPECT_NE(Between(rows, a, b), nullptr);
  EXPECT_FALSE(layer->Get_CH()->FindRecord(p));
  EXPECT_FALSE(layer->Get_CH()->FindRecord(q));
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(CrossChains, FreeChainsAndChainsThatDoNotCrossStayAsTheyAre) {
  Line({{90, 30}, {150, 50}}, 254);
  Line({{90, 50}, {150, 30}}, 255);
  Line({{90, 40}, {150, 40}});  // crosses only the free chains
  Line({{90, 55}, {150, 55}});  // crosses nothing
  const auto before = Stored();
  Cross();
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CrossChains, OfThreeMutuallyCrossingChainsEveryCrossingIsCutInOneRun) {
  Line({{90, 30}, {150, 50}});
  Line({{90, 50}, {150, 30}});
  Line({{100, 26}, {100, 54}});
  const std::vector<ChainInfo> list = Collected();
  ASSERT_EQ(list.size(), 3u);
  // The sweep over the boxes gives the set that every pair tested gives.
  std::set<int> allPairs;
  TPrimitiveCH* ch = layer->Get_CH();
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (CrossingChains(*ch, {list[i], list[j]}).count(0)) allPairs.insert(i);
  EXPECT_EQ(CrossingChains(*ch, list), allPairs);
  EXPECT_EQ(allPairs, (std::set<int>{0, 1}));

  Cross();
  EXPECT_TRUE(boxes.empty());
  const auto rows = Chains();
  // The second chain was cut by the first before its turn came: its pieces are cut by the third
  // all the same.
  const double y1 = 30 + 10.0 / 3, y2 = 50 - 10.0 / 3;  // where the vertical meets the slanted ones
  for (auto [a, b] : {std::pair<TUPoint, TUPoint>{{90, 30}, {100, y1}},
                      {{100, y1}, {120, 40}},
                      {{120, 40}, {150, 50}},
                      {{90, 50}, {100, y2}},
                      {{100, y2}, {120, 40}},
                      {{120, 40}, {150, 30}},
                      {{100, 26}, {100, y1}},
                      {{100, y1}, {100, y2}},
                      {{100, y2}, {100, 54}}})
    EXPECT_NE(Between(rows, a, b), nullptr) << a.x << "," << a.y << " - " << b.x << "," << b.y;
  EXPECT_TRUE(CrossingChains(*ch, Collected()).empty());
}

// A line that lies on part of another, both crossed by a third: the stretch they share is one
// chain, and every crossing is cut in the one run instead of the run failing as a duplicate line.
TEST_F(CrossChains, ALineLyingOnPartOfAnotherIsCutWithItAndTheirStretchIsOneChain) {
  Line({{90, 40}, {150, 40}});
  Line({{100, 40}, {130, 40}});  // on the first one
  Line({{115, 25}, {115, 55}});  // across both
  Cross();
  EXPECT_TRUE(boxes.empty());
  const auto rows = Chains();
  for (auto [a, b] : {std::pair<TUPoint, TUPoint>{{90, 40}, {100, 40}},
                      {{100, 40}, {115, 40}},
                      {{115, 40}, {130, 40}},
                      {{130, 40}, {150, 40}},
                      {{115, 25}, {115, 40}},
                      {{115, 40}, {115, 55}}})
    EXPECT_NE(Between(rows, a, b), nullptr) << a.x << "," << a.y << " - " << b.x << "," << b.y;
  for (auto [a, b] : {std::pair<TUPoint, TUPoint>{{100, 40}, {115, 40}}, {{115, 40}, {130, 40}}})
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [&](const TChainRow& r) { return Between({r}, a, b) != nullptr; }), 1)
        << "the shared stretch is no second chain";
  EXPECT_TRUE(CrossingChains(*layer->Get_CH(), Collected()).empty());
}

using crossing_inside::CrossInside;

TEST_F(CrossChains, RandomLinesAreAllCutInOneRun) {
  unsigned seed = 2024;
  const auto next = [&seed](double from, double to) {
    seed = seed * 1103515245u + 12345u;
    return from + (seed >> 8) % 100000 / 100000.0 * (to - from);
  };
  std::vector<std::pair<TUPoint, TUPoint>> lines;
  for (int k = 0; k < 30; ++k) {
    const TUPoint a{next(87, 156), next(24, 56)}, b{next(87, 156), next(24, 56)};
    lines.push_back({a, b});
    Line({a, b});
  }
  int crossings = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size(); ++j)
      crossings += CrossInside(lines[i].first, lines[i].second, lines[j].first, lines[j].second, 0);
  ASSERT_GT(crossings, 100);

  Cross();
  EXPECT_TRUE(boxes.empty());
  // Each crossing cuts both of its lines once more.
  const std::vector<ChainInfo> after = Collected();
  EXPECT_EQ(after.size(), lines.size() + 2 * crossings);
  EXPECT_TRUE(CrossingChains(*layer->Get_CH(), after).empty());
  for (std::size_t i = 0; i < after.size(); ++i)
    for (std::size_t j = i + 1; j < after.size(); ++j)
      EXPECT_FALSE(CrossInside(after[i].Points[0], after[i].Points[1], after[j].Points[0], after[j].Points[1],
                               layer->Get_DistanceEps()))
          << i << " " << j;
}

TEST_F(CrossChains, ChainsThatOnlyMeetAtTheirEndsKeepTheirNumbers) {
  // A block of three by three cells: its sides meet at the corners only, as a formed block does.
  for (int k = 0; k < 4; ++k)
    for (int m = 0; m < 3; ++m) {
      Line({{90.0 + 20 * m, 25.0 + 10 * k}, {110.0 + 20 * m, 25.0 + 10 * k}});
      Line({{90.0 + 20 * k, 25.0 + 10 * m}, {90.0 + 20 * k, 35.0 + 10 * m}});
    }
  const auto before = Stored();
  Cross();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Stored(), before);
}

TEST_F(CrossChains, TheBoxGridFindsTheSetThatEveryPairTestedFinds) {
  // Chains of two to four points scattered over the view, long and short, many crossing.
  ASSERT_TRUE(layer->Get_CH()->FindRecord(made.a));
  const ChainInfo model(layer->Get_CH());
  std::vector<ChainInfo> list;
  unsigned seed = 12345;
  const auto next = [&seed](double range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 10000 / 10000.0 * range;
  };
  for (int k = 0; k < 80; ++k) {
    ChainInfo c = model;
    c.PointsCount = 2 + k % 3;
    c.Points = std::make_unique<TUPoint[]>(c.PointsCount);
    const double reach = k % 5 == 0 ? 150 : 15;
    const TUPoint start{next(150), next(150)};
    for (int i = 0; i < c.PointsCount; ++i) c.Points[i] = {start.x + next(reach), start.y + next(reach)};
    list.push_back(std::move(c));
  }
  std::set<int> allPairs;
  TPrimitiveCH* ch = layer->Get_CH();
  for (int i = 0; i < static_cast<int>(list.size()); ++i)
    for (int j = i + 1; j < static_cast<int>(list.size()); ++j)
      if (CrossingChains(*ch, {list[i], list[j]}).count(0)) {
        allPairs.insert(i);
        break;
      }
  EXPECT_GT(allPairs.size(), 10u);
  EXPECT_LT(allPairs.size(), list.size() - 1);
  EXPECT_EQ(CrossingChains(*ch, list), allPairs);
}

TEST_F(CrossChains, AStopAndAFailedRegenerationLeaveTheLayerAsItWas) {
  Line({{90, 30}, {150, 50}});
  Line({{90, 50}, {150, 30}});
  Line({{100, 26}, {100, 54}});
  const auto before = Stored();
  const std::size_t undoDepth = layer->Undo_Depth();
  // The owner of the layer refuses the cut of a chain the regeneration crosses, as a semantic
  // database that cannot follow it would.
  constexpr int kRefusedCut = 20520;
  layer->OnSplitPrimitive = [](int, int, int, const int*, int) { Nxerrors::NxThrowError(kRefusedCut); };
  Cross();
  layer->OnSplitPrimitive = nullptr;
  EXPECT_EQ(Stored(), before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Операцията не може да се изпълни !");
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONERROR);
  EXPECT_EQ(layer->Undo_Depth(), undoDepth);

  boxes.clear();
  TStopAfter stop(1);
  Cross(&stop);
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(layer->Undo_Depth(), undoDepth);
}

}  // namespace chain_commands_test
