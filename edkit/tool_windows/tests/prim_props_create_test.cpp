// Creating every kind from the properties window on a real layer: chains plain and as linear
// objects, arcs and the three circle kinds, polygons formed or not, refusals by the owner,
// symbols, texts, geodetic points and pictures, and the values that create nothing.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_ix.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "tool_window_fixture.h"

namespace prim_props_create_test {

using namespace tool_window_test;

constexpr double kPi = std::numbers::pi;
// The first polygon class, "Квартал", is a quarter: its ring is of quarter chains.
constexpr int kQuarterChain = 3;

TLocalArray<TUPoint, 0> Points(std::initializer_list<TUPoint> points) {
  TLocalArray<TUPoint, 0> list;
  for (const TUPoint& p : points) list.Add(p);
  return list;
}

class CreateTest : public ToolWindowFixture {
protected:
  // The Infos of the kind made since `before`.
  std::vector<int> NewInfos(int kind, const std::vector<int>& before) {
    // Infos are compared by value with the earlier list, so a test has to take `before` after its
    // own preparations and just ahead of the call it checks.
    std::vector<int> made;
    for (int info : Infos(kind))
      if (std::find(before.begin(), before.end(), info) == before.end()) made.push_back(info);
    return made;
  }
  // The distinct y of the first points of the chains, rounded to millimetres.
  std::set<double> FirstYs(const std::vector<int>& chains) {
    // A set merges chains at the same height, so two parallels lying on each other would show as
    // one; the linear object test therefore compares the number of chains too. The rounding lets
    // computed ordinates equal the literals in the expected sets.
    std::set<double> ys;
    for (int info : chains)
      ys.insert(std::round(static_cast<TPrimitiveCH*>(Row(1, info))->Get_Points(0).y * 1000) / 1000);
    return ys;
  }
  // The centre and radius of the chains' points' bounding box.
  struct TCircle {
    double x, y, r;
  };
  // The radius is half the width of the box, so only a shape that reaches both its leftmost and
  // rightmost points gives the true one. An empty list leaves the starting limits crossed and
  // yields a radius of -1e9, which fails the comparison instead of passing by chance.
  TCircle Bounds(const std::vector<int>& chains) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int info : chains) {
      auto* ch = static_cast<TPrimitiveCH*>(Row(1, info));
      for (int i = 0; i < ch->Get_PointsCount(); ++i) {
        const TUPoint p = ch->Get_Points(i);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    }
    return {(x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2};
  }
  // The file is closed when `file` goes out of scope, so the bytes are on disk before the caller
  // hands the path to the window.
  std::string Picture(const char* name, const QByteArray& bytes) {
    const std::string path = (root_ / name).string();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
};

TEST_F(CreateTest, AChainTakesTheChosenClassAndTheTracksType) {
  NewMode(1);
  // The chosen class is pinned down first, so that the 2 read back from the stored chain can be
  // traced to the window.
  ASSERT_EQ(dlg->UserIndex, 2);
  const std::vector<int> before = Infos(1);
  dlg->CreateObject(Points({{10, 130}, {50, 130}, {50, 140}}));
  const std::vector<int> made = NewInfos(1, before);
  ASSERT_EQ(made.size(), 1u);
  auto* ch = static_cast<TPrimitiveCH*>(Row(1, made[0]));
  EXPECT_EQ(ch->Get_UserIndex(), 2);
  // Class code 7 is off the scale: the free line without nodes.
  EXPECT_EQ(ch->Get_ChainType(), 255);
  EXPECT_EQ(ch->Get_PointsCount(), 3);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(CreateTest, ALinearObjectPutsItsParallelsOnTheSidesAsked) {
  struct Case {
    // A pointer to member names the button without tying the table to one dialog object; it is
    // applied to `dlg` only after NewMode has run.
    QRadioButton* TPrimitivePropsDlg::*side;
    const char *lines, *distance;
    std::set<double> ys;
  };
  // The line runs towards +x: its left is +y.
  for (const Case& c : {Case{&TPrimitivePropsDlg::rbLeftRight, "2", "1.5", {127, 128.5, 130, 131.5, 133}},
                        Case{&TPrimitivePropsDlg::rbLeft, "1", "2", {130, 132}},
                        Case{&TPrimitivePropsDlg::rbRight, "1", "2", {128, 130}},
                        Case{&TPrimitivePropsDlg::rbLeftRight, "", "1", {130}},
                        Case{&TPrimitivePropsDlg::rbLeftRight, "-3", "1", {130}}}) {
    // Every case cancels the redaction and opens it again on the same quad, so it does not build
    // on the chains of the case before.
    layer->CancelRedaction();
    layer->BeginRedaction(edit_test::kEditQuad, "");
    NewMode(1);
    dlg->cbLinObj->click();
    (dlg.get()->*c.side)->setChecked(true);
    dlg->edNumLines->setText(c.lines);
    dlg->edDist->setText(c.distance);
    const std::vector<int> before = Infos(1);
    dlg->CreateObject(Points({{10, 130}, {50, 130}}));
    const std::vector<int> made = NewInfos(1, before);
    // The count catches what the set of heights cannot: a parallel made twice in the same place.
    EXPECT_EQ(made.size(), c.ys.size()) << c.lines << " " << c.distance;
    EXPECT_EQ(FirstYs(made), c.ys) << c.lines << " " << c.distance;
  }
}

TEST_F(CreateTest, CirclesOfTheThreeKindsAndAnArc) {
  struct Case {
    int kind;
    TCircle circle;
  };
  // All cases pass the points (100, 120) and (110, 120), 10 apart. Kind 0 takes the first as
  // centre and the distance as diameter, so the radius is 5; kind 1 takes the distance as radius,
  // 10; kind 2 takes the points as the ends of a diameter, so the centre moves to (105, 120) and
  // the radius is 5.
  for (const Case c : {Case{0, {100, 120, 5}}, Case{1, {100, 120, 10}}, Case{2, {105, 120, 5}}}) {
    layer->CancelRedaction();
    layer->BeginRedaction(edit_test::kEditQuad, "");
    NewMode(1);
    dlg->SetPrimST(nstCircle);
    // The button is picked by its place among the group's children, so their order has to match
    // the kinds 0, 1 and 2.
    dlg->rgCircleType->findChildren<QRadioButton*>()[c.kind]->setChecked(true);
    const std::vector<int> before = Infos(1);
    dlg->CreateCircle({100, 120}, {110, 120}, 0.2);
    const TCircle made = Bounds(NewInfos(1, before));
    EXPECT_NEAR(made.x, c.circle.x, 0.01) << c.kind;
    EXPECT_NEAR(made.y, c.circle.y, 0.01) << c.kind;
    EXPECT_NEAR(made.r, c.circle.r, 0.01) << c.kind;
  }
  // The list is taken again here, or the last circle would be counted into the bounds of the arc.
  const std::vector<int> before = Infos(1);
  dlg->SetPrimST(nstArc);
  dlg->CreateArc({90, 130}, {100, 140}, {110, 130}, 0.2);
  // The arc is the upper half of a circle round (100, 130). Its box spans 90 to 110 in x, which
  // gives the centre and the radius, but only 130 to 140 in y, where the middle is 135 and not the
  // centre; y is therefore not compared.
  const TCircle arc = Bounds(NewInfos(1, before));
  EXPECT_NEAR(arc.x, 100, 0.01);
  EXPECT_NEAR(arc.r, 10, 0.01);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CreateTest, TheChordIsTheEditsOrTheCallersAndAWrongOneCreatesNothing) {
  NewMode(1);
  std::vector<int> before = Infos(1);
  // The typed word is no number: the circle is refused although the caller passes a usable chord,
  // and the edit is emptied. The next call relies on that emptied edit.
  dlg->edHorda->setText("хорда");
  dlg->CreateCircle({100, 120}, {110, 120}, 0.2);
  EXPECT_EQ(NewInfos(1, before).size(), 0u);
  EXPECT_TRUE(dlg->edHorda->text().isEmpty());
  // An empty edit takes the caller's chord: a coarse one gives few points.
  dlg->CreateCircle({100, 120}, {110, 120}, 5);
  const std::vector<int> made = NewInfos(1, before);
  ASSERT_EQ(made.size(), 1u);
  const int coarse = static_cast<TPrimitiveCH*>(Row(1, made[0]))->Get_PointsCount();
  before = Infos(1);
  dlg->edHorda->setText("0.5");
  // This circle has the same radius of 10 and the same caller's chord of 5 as the coarse one, so
  // the larger number of points can only come from the 0.5 in the edit.
  dlg->CreateCircle({130, 120}, {140, 120}, 5);
  const std::vector<int> fine = NewInfos(1, before);
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_GT(static_cast<TPrimitiveCH*>(Row(1, fine[0]))->Get_PointsCount(), coarse);
  // Arcs and circles are chains only.
  NewMode(4);
  before = Infos(1);
  // The same call in symbol mode has to leave the chains as they were.
  dlg->CreateCircle({100, 100}, {105, 100}, 0.2);
  EXPECT_EQ(NewInfos(1, before).size(), 0u);
}

TEST_F(CreateTest, APolygonIsFormedInsideItsRingAndLeavesNoRowWhenItCannotBe) {
  NewMode(3);
  // The whole stored content is compared, not only the polygons, so a row left behind by the
  // failed forming would show.
  const engine_test::TStored before = Stored();
  // Nothing closes round this point.
  dlg->CreateObject(Points({{120, 130}}));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(layer->HaveUndoRec());

  boxes.clear();
  // The last point repeats the first, which closes the ring; the point (110, 125) used below lies
  // inside it.
  Line({{90, 110}, {130, 110}, {130, 140}, {90, 140}, {90, 110}}, kQuarterChain);
  // Taken after the ring is drawn, so that it is also the state to which a single undo has to
  // return.
  const std::vector<int> polygons = Infos(3);
  dlg->CreateObject(Points({{110, 125}}));
  const std::vector<int> made = NewInfos(3, polygons);
  ASSERT_EQ(made.size(), 1u);
  auto* pg = static_cast<TPrimitivePG*>(Row(3, made[0]));
  EXPECT_TRUE(pg->Get_IsFormed());
  EXPECT_EQ(pg->Get_UserIndex(), 2);
  EXPECT_EQ(pg->Get_PGType(), 3);
  EXPECT_TRUE(boxes.empty());
  // Made and formed are one step of undo.
  layer->UndoUpdate();
  EXPECT_EQ(Infos(3), polygons);
}

TEST_F(CreateTest, ThePolygonOrPointTheOwnerRefusesLeavesNothing) {
  // The ring is there so that a polygon could be formed at (110, 125); what stops it is then the
  // owner's answer and not a missing outline.
  Line({{90, 110}, {130, 110}, {130, 140}, {90, 140}, {90, 110}}, kQuarterChain);
  std::vector<short> asked;
  // The owner refuses through the `accept` reference. The kinds are collected to prove that it was
  // asked, since an unchanged layer alone could also mean that creation never got so far.
  dlg->OnNewPrimitive = [&](TPrimitivePropsDlg*, short kind, TPrimitive* prim, bool& accept) {
    asked.push_back(kind);
    EXPECT_EQ(prim->Get_PrimitiveType(), kind);
    accept = false;
  };
  NewMode(3);
  engine_test::TStored before = Stored();
  dlg->CreateObject(Points({{110, 125}}));
  EXPECT_EQ(Stored(), before);
  NewMode(6);
  dlg->CreateObject(Points({{100, 130}}));
  EXPECT_EQ(Stored(), before);
  // A point on an existing one of its class would update it: refused, the point keeps its values.
  dlg->SelectUserIndex(1);
  // The height differs from the stored one, so an update that slipped past the refusal would
  // change the snapshot.
  dlg->edGSh->setText("99");
  dlg->CreateObject(Points({edit_test::EditFixture::kPointAt}));
  EXPECT_EQ(Stored(), before);
  // One question for the polygon and one for each point, the point on an existing one included; no
  // message box follows an owner's refusal.
  EXPECT_EQ(asked, (std::vector<short>{3, 6, 6}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CreateTest, SymbolsTextsAndPointsTakeTheWindowsValues) {
  NewMode(4);
  dlg->edSBRot->setText("0");
  std::vector<int> before = Infos(4);
  dlg->CreateObject(Points({{30, 140}}));
  std::vector<int> made = NewInfos(4, before);
  ASSERT_EQ(made.size(), 1u);
  auto* sb = static_cast<TPrimitiveSB*>(Row(4, made[0]));
  // The edit counts in gradians and from another axis than the stored angle: a typed 0 is stored
  // as 100 gradians, which is π/2.
  EXPECT_NEAR(sb->Get_Rot(), kPi / 2, 1e-9);
  EXPECT_EQ(sb->Get_Align(), 102);
  EXPECT_EQ(sb->Get_UserIndex(), 1);
  // A rotation that is no number is no rotation.
  dlg->edSBRot->setText("?");
  before = Infos(4);
  dlg->CreateObject(Points({{40, 140}}));
  made = NewInfos(4, before);
  ASSERT_EQ(made.size(), 1u);
  // The stored angle itself is 0 here, unlike the π/2 that a typed 0 gives, so text that is no
  // number is not simply read as 0.
  EXPECT_NEAR(static_cast<TPrimitiveSB*>(Row(4, made[0]))->Get_Rot(), 0, 1e-9);

  NewMode(5);
  dlg->SetTXAlign(204);
  before = Infos(5);
  dlg->CreateObject(Points({{60, 140}}));
  made = NewInfos(5, before);
  ASSERT_EQ(made.size(), 1u);
  auto* tx = static_cast<TPrimitiveTX*>(Row(5, made[0]));
  // The test types no text, so this is what the edit already held after NewMode.
  EXPECT_EQ(tx->Get_Text(), "НАДПИС");
  EXPECT_EQ(tx->Get_Align(), 204);
  EXPECT_NEAR(tx->Get_Rot(), 0, 1e-9);
  // An empty text makes nothing and says nothing.
  dlg->edTX->clear();
  before = Infos(5);
  dlg->CreateObject(Points({{70, 140}}));
  EXPECT_TRUE(NewInfos(5, before).empty());

  NewMode(6);
  // The comma is accepted as the decimal sign: the height is stored as 12.5.
  dlg->edGSh->setText("12,5");
  dlg->edGSclass->setText("3");
  dlg->edGSclassh->setText("4");
  before = Infos(6);
  dlg->CreateObject(Points({{100, 130}}));
  made = NewInfos(6, before);
  ASSERT_EQ(made.size(), 1u);
  auto* gs = static_cast<TPrimitiveGS*>(Row(6, made[0]));
  EXPECT_DOUBLE_EQ(gs->Get_Height(), 12.5);
  EXPECT_EQ(gs->Get_SBClass(), 3);
  EXPECT_EQ(gs->Get_HeightClass(), 4);
  EXPECT_EQ(gs->Get_UserIndex(), 1);
  EXPECT_TRUE(boxes.empty());
  // A height that is no number makes nothing.
  dlg->edGSh->setText("висока");
  before = Infos(6);
  dlg->CreateObject(Points({{100, 140}}));
  EXPECT_TRUE(NewInfos(6, before).empty());
  // The boxes were empty just before, so this message belongs to the bad height; unlike the empty
  // text above, it is not passed over in silence.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Невалидни данни.");
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(CreateTest, APictureIsReadWholeOnlyWhenItIsABitmapWithinTheCap) {
  NewMode(8);
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::string good = (root_ / "знак.bmp").string();
  ASSERT_TRUE(image.save(QString::fromStdString(good), "BMP"));
  std::string big = (root_ / "big.bmp").string();
  {
    QFile file(QString::fromStdString(big));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing 16 MB of data: one byte over the cap is
    // enough to be refused. The enclosing block closes the file before the window opens it.
    ASSERT_TRUE(file.resize(TPrimitivePropsDlg::kMaxPictureBytes + 1));
  }
  struct Case {
    std::string path;
    const char* message;
  };
  // The three refusals are a file that does not exist, a file whose bytes are no picture despite
  // its extension, and one over the cap. Each has to give exactly one box, and only a part of its
  // text is compared.
  for (const Case& c : {Case{(root_ / "няма.bmp").string(), "не може да бъде прочетен"},
                        Case{Picture("текст.bmp", "това не е картинка"), "не е картинка във формат BMP"},
                        Case{big, "е по-голям от 16 MB"}}) {
    boxes.clear();
    dlg->edIXpath->setText(QString::fromStdString(c.path));
    dlg->CreateObject(Points({{100, 130}}));
    EXPECT_TRUE(Infos(8).empty()) << c.path;
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
  }
  boxes.clear();
  // The index is put off 1 on purpose, so that the check for 1 after the creation shows that the
  // window set it back.
  dlg->UserIndex = 5;
  dlg->edIXpath->setText(QString::fromStdString(good));
  // The number is read up to the unit and its fraction is cut, not rounded: 30.9 becomes 30.
  dlg->edIXWidth->setText("30.9 мм");
  dlg->edIXHeight->setText("15");
  dlg->cbIXScaled->setChecked(true);
  dlg->CreateObject(Points({{100, 130}}));
  // The refused files left no row, so the only picture is the one just made.
  ASSERT_EQ(Infos(8).size(), 1u);
  auto* ix = static_cast<TPrimitiveIX*>(Row(8, Infos(8)[0]));
  EXPECT_EQ(ix->Get_Width(), 30);
  EXPECT_EQ(ix->Get_Height(), 15);
  QFile file(QString::fromStdString(good));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The stored size equals that of the file on disk, so the picture is kept as the whole file and
  // not as decoded pixels.
  EXPECT_EQ(ix->Get_IXsize(), file.size());
  EXPECT_EQ(dlg->UserIndex, 1);
  EXPECT_TRUE(boxes.empty());
  // An empty file name makes nothing and says nothing.
  dlg->edIXpath->clear();
  dlg->CreateObject(Points({{60, 130}}));
  EXPECT_EQ(Infos(8).size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace prim_props_create_test
