// The node, polygon and geodetic-point commands: joins at a node and in a window, forming and
// dissolving polygons one by one and in a window, and chain ends attracted to a geodetic point,
// each drawn at once and each pick one undo step.
#include "edkit/topology_commands.h"

#include "edit_fixture.h"
#include "edkit/edit_commands.h"
#include "edkit/forming_refusals.h"
#include "layerstore/find.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_generate.h"
#include "shapecore/chain_row.h"
#include "shapecore/engine_errors.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"

namespace topology_commands_test {

using namespace edit_test;
namespace kind = prim_kind;

class TopologyCommands : public EditFixture {
public:
  bool HasChain(const std::vector<TUPoint>& points) {
    for (const TChainRow& r : Chains()) {
      if (r.Points.size() != points.size()) continue;
      const bool forward = std::equal(points.begin(), points.end(), r.Points.begin(),
                                      [](TUPoint a, TUPoint b) { return a.x == b.x && a.y == b.y; });
      const bool backward = std::equal(points.rbegin(), points.rend(), r.Points.begin(),
                                       [](TUPoint a, TUPoint b) { return a.x == b.x && a.y == b.y; });
      if (forward || backward) return true;
    }
    return false;
  }
  bool Formed() {
    TPrimitivePG* pg = layer->Get_PG();
    EXPECT_TRUE(pg->FindRecord(made.polygon));
    return pg->Get_IsFormed();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (const TShownBox& b : boxes) t.push_back(b.text);
    return t;
  }
};

TEST_F(TopologyCommands, TheTwoChainsOfANodeAreJoinedAndANodeOfThreeIsRefused) {
  const auto before = Stored();
  ClickAt(80, 20);  // three chains meet there
  ClickAt(81, 61);  // b and d
  EscapeKey();
  EXPECT_EQ(END_Join(&canvas, layer, nullptr), 0);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Недопустима операция !"}));
  EXPECT_TRUE(HasChain({{80, 20}, {80, 60}, {120, 60}}));
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(TopologyCommands, WindowCommandsWorkInsideTheRedactionOnlyAndDrawTheirResult) {
  struct Case {
    const char* what;
    std::function<void(TopologyCommands&)> command;
    TUPoint a, b;
    std::vector<std::string> messages;
    std::function<bool(TopologyCommands&)> done;
  } cases[] = {
      {"joins in a window",
       [](TopologyCommands& t) { END_QuadJoin(&t.canvas, t.layer, nullptr); },
       {70, 50},
       {90, 70},
       {},
       [](TopologyCommands& t) {
         return t.HasChain({{80, 20}, {80, 60}, {120, 60}});
       }},
      {"joins outside",
       [](TopologyCommands& t) { END_QuadJoin(&t.canvas, t.layer, nullptr); },
       {165, 50},
       {190, 70},
       {kOutsideText},
       nullptr},
      {"polygons dissolved",
       [](TopologyCommands& t) { EPG_QuadFree(&t.canvas, t.layer, nullptr); },
       {10, 70},
       {70, 130},
       {},
       [](TopologyCommands& t) { return !t.Formed(); }},
      {"polygons dissolved outside",
       [](TopologyCommands& t) { EPG_QuadFree(&t.canvas, t.layer, nullptr); },
       {165, 70},
       {199, 130},
       {kOutsideText},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Stored();
    boxes.clear();
    ClickAt(c.a.x, c.a.y);
    ClickAt(c.b.x, c.b.y);
    c.command(*this);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(Texts(), c.messages);
    if (!c.done) {
      EXPECT_EQ(Stored(), before);
      continue;
    }
    EXPECT_TRUE(c.done(*this));
    EXPECT_EQ(StaleCount(), 0);
    E_Undo(&canvas, layer);
  }
}

TEST_F(TopologyCommands, APolygonIsDissolvedAndFormedAgainFromItsMarker) {
  const auto before = Stored();
  ClickAt(30, 110);  // anywhere inside
  EscapeKey();
  EXPECT_EQ(EPG_Free(&canvas, layer, nullptr), 0);
  EXPECT_FALSE(stalled);
  EXPECT_FALSE(Formed());
  EXPECT_EQ(StaleCount(), 0);

  int formed = 0;
  ClickAt(30, 110);  // not the marker: asked again
  ClickAt(41, 101);
  EscapeKey();
  EXPECT_EQ(EPG_Form(&canvas, layer, nullptr, [&](TPrimitive* p) { formed = p->Get_Info(); }), 0);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(formed, made.polygon);
  EXPECT_TRUE(Formed());
  EXPECT_EQ(StaleCount(), 0);
  EXPECT_TRUE(boxes.empty());
  E_Undo(&canvas, layer);
  EXPECT_FALSE(Formed());
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(TopologyCommands, PolygonsOfAWindowAreFormedWithEachOneReported) {
  TPrimitivePG* pg = layer->Get_PG();
  ASSERT_EQ(PG_Free(pg, made.polygon, 0), 0);
  FreshPicture();
  const auto before = Stored();
  std::vector<int> formed;
  ClickAt(10, 70);
  ClickAt(70, 130);
  EPG_QuadForm(&canvas, layer, nullptr, [&](TPrimitive* p) { formed.push_back(p->Get_Info()); });
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(formed, std::vector<int>{made.polygon});
  EXPECT_TRUE(Formed());
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
  // Nesting in the redaction window asks nothing and finds nothing to report here.
  EPG_Nested(layer);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(stalled);
}

TEST_F(TopologyCommands, ChainEndsNearAGeodeticPointAreAttractedAndDrawnAtOnce) {
  // The engine moves a tied vertex that lies off the point but within the layer's tolerance.
  constexpr double kSnap = 1e-5;
  // The chain's first vertex is tied to the geodetic point by its point info.
  const PlanePnt_st points[] = {{kPointAt.x + 0.0006, kPointAt.y}, {130, 80}};
  const std::int32_t tied[] = {made.point, 0};
  std::uint32_t* out = nullptr;
  std::int32_t n = 0;
  ASSERT_EQ(CH_Generate(layer->Get_CH(), 1, 1, points, tied, 2, true, false, 0.001, &out, &n), 0);
  delete[] out;
  FreshPicture();
  const auto before = Stored();
  struct Case {
    const char* what;
    std::function<void(TopologyCommands&)> script;
    std::function<void(TopologyCommands&)> command;
  } cases[] = {
      {"the picked point",
       [](TopologyCommands& t) {
         t.ClickAt(kPointAt.x, kPointAt.y);
         t.EscapeKey();
       },
       [&](TopologyCommands& t) { EGS_AttractCHs(&t.canvas, t.layer, nullptr, kSnap); }},
      {"the points of a window",
       [](TopologyCommands& t) {
         t.ClickAt(100, 70);
         t.ClickAt(120, 90);
       },
       [&](TopologyCommands& t) { EGS_QuadAttractCHs(&t.canvas, t.layer, nullptr, kSnap); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(*this);
    c.command(*this);
    EXPECT_FALSE(stalled);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(HasChain({kPointAt, {130, 80}}));
    EXPECT_EQ(StaleCount(), 0);
    E_Undo(&canvas, layer);
    EXPECT_EQ(Stored(), before);
  }
}

// A marker the engine finds no ring round is refused with its place, what stands in the way and
// what to do: no closed ring of lines that bound its type, or a formed polygon of its type that
// already holds the place (a polygon of another type does not stand in the way).
TEST_F(TopologyCommands, ARefusedMarkerSaysWhereWhatStandsInTheWayAndWhatToDo) {
  const std::string advice1 =
      "\nКонтур от тип 1 се огражда от линии с клас 1 или по-висок: дочертайте или сменете класа на линиите и "
      "формирайте отново.";
  const std::string advice2 =
      "\nКонтур от тип 2 се огражда от линии с клас 2 или по-висок: дочертайте или сменете класа на линиите и "
      "формирайте отново.";
  const struct Case {
    TUPoint marker;
    int type;
    std::string told;
  } cases[] = {
      {{100, 130},
       1,
       "Контурът с маркер в точка (100.000, 130.000) не е формиран: около маркера няма затворен контур от линии с "
       "клас 1 или по-висок." +
           advice1},
      {{30, 110},
       1,
       "Контурът с маркер в точка (30.000, 110.000) не е формиран: мястото вече е в контура с маркер в точка "
       "(40.000, 100.000) от същия тип, а линиите между двата маркера не го делят." +
           advice1},
      {{50, 90},
       2,
       "Контурът с маркер в точка (50.000, 90.000) не е формиран: около маркера няма затворен контур от линии с "
       "клас 2 или по-висок." +
           advice2},
  };
  TPrimitivePG* pg = layer->Get_PG();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    int info = 0;
    ASSERT_EQ(PG_Generate(pg, &info, 1, &c.marker, static_cast<char>(c.type)), 0);
    ClickAt(c.marker.x, c.marker.y);
    expected.push_back(c.told);
  }
  EscapeKey();
  EXPECT_EQ(EPG_Form(&canvas, layer, nullptr, nullptr), engine_error::kFailed);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(Formed()) << "the polygon round the place stays as it was";
}

// A window run names the first markers it did not form, and counts the rest.
TEST(FormingRefusals, AWindowRunNamesItsFirstRefusedMarkersAndCountsTheRest) {
  using forming_refusal::TRefusal;
  const std::string advice =
      "\nКонтур от тип 2 се огражда от линии с клас 2 или по-висок: дочертайте или сменете класа на линиите и "
      "формирайте отново.";
  std::vector<TRefusal> refusals;
  std::string named;
  for (int i = 0; i < 6; ++i) {
    refusals.push_back({{4600000.5 + i, 8500000.25}, 2, "около маркера няма затворен контур от линии"});
    if (i < 5)
      named += "\nКонтурът с маркер в точка (" + std::to_string(4600000 + i) +
               ".500, 8500000.250): около маркера няма затворен контур от линии.";
  }
  const struct Case {
    std::size_t count;
    std::string told;
  } cases[] = {
      {1, "Неформирани контури: 1" + named.substr(0, named.find('\n', 1)) + advice},
      {5, "Неформирани контури: 5" + named + advice},
      {6, "Неформирани контури: 6" + named + "\n... и още 1." + advice},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forming_refusal::WindowText({refusals.begin(), refusals.begin() + static_cast<long>(c.count)}), c.told)
        << c.count;
}

// Lines crossed without a node are mended by the crossing command, not by drawing or a class: the
// advice follows what the refused markers want, each once.
TEST(FormingRefusals, AWindowRunAdvisesWhatEachKindOfRefusalWants) {
  using forming_refusal::TRefusal;
  const TRefusal crossed{{10, 20}, 2, "линиите се пресичат в точка (15.000, 25.000)"},
      open{{30, 40}, 1, "около маркера няма затворен контур от линии"};
  const std::string crossing =
      "\nЛиниите, които се пресичат без възел, се разделят с \"Пресичане на линии в прозорец\"; след това формирайте "
      "отново.";
  const std::string ring1 =
      "\nКонтур от тип 1 се огражда от линии с клас 1 или по-висок: дочертайте или сменете класа на линиите и "
      "формирайте отново.";
  const std::string crossedLine =
      "\nКонтурът с маркер в точка (10.000, 20.000): линиите се пресичат в точка (15.000, 25.000).";
  const std::string openLine =
      "\nКонтурът с маркер в точка (30.000, 40.000): около маркера няма затворен контур от линии.";
  const struct Case {
    std::vector<TRefusal> refusals;
    std::string told;
  } cases[] = {
      {{crossed}, "Неформирани контури: 1" + crossedLine + crossing},
      {{crossed, crossed}, "Неформирани контури: 2" + crossedLine + crossedLine + crossing},
      {{crossed, open}, "Неформирани контури: 2" + crossedLine + openLine + ring1 + crossing},
  };
  for (const Case& c : cases) EXPECT_EQ(forming_refusal::WindowText(c.refusals), c.told) << c.refusals.size();
}

}  // namespace topology_commands_test
