// Moving chain points and polygon markers with the rubber band: the first point checked and
// snapped onto the chain, a chain end moving its node with every chain there, cancels abandoning
// one move, and the canvas drawn as the layer now is.
#include "edkit/point_moving.h"

#include "edit_fixture.h"
#include "edkit/edit_commands.h"
#include "layerstore/find.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_row.h"
#include "viewkit/tests/canvas_fixture.h"

namespace point_moving_test {

using namespace edit_test;

class PointMoving : public EditFixture {
public:
  void SetUp() override {
    EditFixture::SetUp();
    canvas.OnHint = [this](TLocator& l) { hints.push_back(l.Hint().toStdString()); };
  }
  TChainRow Row(int info) {
    EXPECT_TRUE(layer->Get_CH()->FindRecord(info));
    return ReadChainRow(*layer->Get_CH());
  }
  // The chains with a vertex at the point.
  int ChainsThrough(TUPoint p) {
    int n = 0;
    TPrimitiveCH* ch = layer->Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(ch, {-1000, -1000, 1000, 1000}, 0, nullptr); hit; hit = find.FindNext())
      for (const TUPoint& v : ReadChainRow(*ch).Points)
        if (std::abs(v.x - p.x) < 1e-9 && std::abs(v.y - p.y) < 1e-9) ++n;
    return n;
  }
  // Records where the first point of the running move was taken.
  void NoteFirstPoint(TUPoint& out) {
    Then([this, &out] {
      if (!canvas.Locator) return false;
      out = canvas.Locator->LastUPoint;
      return true;
    });
  }
  // The prompts shown, each once while it stays.
  std::vector<std::string> Prompts() {
    std::vector<std::string> shown;
    for (const std::string& h : hints)
      if (!h.empty() && (shown.empty() || shown.back() != h)) shown.push_back(h);
    return shown;
  }
  std::vector<std::string> hints;
};

TEST_F(PointMoving, AVertexMovesWithTheRubberBandFromWhereItWasSnapped) {
  const auto before = Stored();
  TUPoint first{};
  ClickAt(61, 119);  // near the ring's vertex (60, 120)
  NoteFirstPoint(first);
  ClickAt(70, 130);
  EscapeKey();
  EXPECT_EQ(ECH_MovePoint(&canvas, layer, nullptr), 0);
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  EXPECT_DOUBLE_EQ(first.x, 60);
  EXPECT_DOUBLE_EQ(first.y, 120);
  EXPECT_EQ(ChainsThrough({70, 130}), 1);
  EXPECT_EQ(ChainsThrough({60, 120}), 0);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"[Преместване на точка] посочете точка от линия",
                                                 "[Преместване на точка] посочете ново положение",
                                                 "[Преместване на точка] посочете точка от линия"}));
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(PointMoving, AChainEndMovesItsNodeWithEveryChainThere) {
  ASSERT_EQ(ChainsThrough({80, 20}), 3);
  ClickAt(80, 21);
  ClickAt(85, 28);
  // The canvas as the next move starts, its echo taken off: every chain of the node is drawn anew
  // at once, not only when the command ends.
  QImage afterMove;
  Then([&] {
    if (!canvas.Locator || canvas.Locator->NCount() != 0) return false;
    TLocator* running = canvas.Locator;
    const TEchoType echo = running->Hide();
    afterMove = Picture();
    running->Show(echo);
    return true;
  });
  EscapeKey();
  ECH_MovePoint(&canvas, layer, nullptr);
  EXPECT_EQ(canvas_test::DiffCount(afterMove, FreshPicture()), 0);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(ChainsThrough({80, 20}), 0);
  EXPECT_EQ(ChainsThrough({85, 28}), 3);
  int nodes = 0;
  TPrimitiveND* nd = layer->Get_ND();
  TFind find;
  for (bool hit = find.FindFirst(nd, {84, 27, 86, 29}, 0, nullptr); hit; hit = find.FindNext())
    nodes += nd->Get_ChainsCount() == 3;
  EXPECT_EQ(nodes, 1);
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(PointMoving, AFarClickIsRejectedAndACancelAfterTheFirstPointAbandonsOnlyThatMove) {
  const auto before = Stored();
  ClickAt(150, 140);  // 4 pixels from nothing: the prompt stays
  ClickAt(50, 21);
  EscapeKey();  // after the first point: a new move
  ClickAt(50, 21);
  ClickAt(55, 30);
  EscapeKey();  // before a first point: the command ends
  ECH_MovePoint(&canvas, layer, nullptr);
  EXPECT_FALSE(stalled);
  const std::vector<std::string> expected = {
      "[Преместване на точка] посочете точка от линия", "[Преместване на точка] посочете ново положение",
      "[Преместване на точка] посочете точка от линия", "[Преместване на точка] посочете ново положение",
      "[Преместване на точка] посочете точка от линия"};
  EXPECT_EQ(Prompts(), expected);
  EXPECT_NE(Stored(), before);
  EXPECT_EQ(ChainsThrough({55, 30}), 1);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);  // the abandoned move left nothing
}

TEST_F(PointMoving, AMarkerMovesFromAClickAnywhereInsideItsPolygon) {
  ClickAt(25, 115);
  ClickAt(45, 105);
  EscapeKey();
  EXPECT_EQ(ECH_MovePG(&canvas, layer, nullptr), 0);
  EXPECT_FALSE(stalled);
  for (auto& b : boxes) ADD_FAILURE() << b.text;
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"[Преместване на маркер] посочете маркер",
                                                 "[Преместване на маркер] посочете ново положение",
                                                 "[Преместване на маркер] посочете маркер"}));
  TPrimitivePG* pg = layer->Get_PG();
  ASSERT_TRUE(pg->FindRecord(made.polygon));
  EXPECT_DOUBLE_EQ(pg->Get_Pos().x, 45);
  EXPECT_DOUBLE_EQ(pg->Get_Pos().y, 105);
  EXPECT_EQ(StaleCount(), 0);
  HideKind(3, true);
  boxes.clear();
  EXPECT_EQ(ECH_MovePG(&canvas, layer, nullptr), 1);
  ASSERT_EQ(boxes.size(), 1u);
}

}  // namespace point_moving_test
