// The benchmark card: its drawing in the drawings layer, the drawing as one unit, the dialog on
// the real map view with its picks, locator and echo, and its outputs to Word and CAD4.
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "app/gui/reports/print/rep_card_cad4_writer.h"
#include "app/gui/reports/print/tests/rep_card_fixture.h"
#include "formatbank/cad4_reader.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/office_render.h"
#include "utils/calendar.h"
#include "utils/mik.h"

namespace rep_card_test {

using namespace card_test;
using Lines = std::vector<std::string>;
// Rotations in these tests are in radians: a half turn is kPi and a quarter turn clockwise is -kPi
// / 2.
constexpr double kPi = std::numbers::pi;
// 14 March 2026, the day the fixed files were made on.
constexpr TDateTime kCardDay = calendar::kUnixEpochDay + calendar::DaysFromCivil(2026, 3, 14);

// Gives the first text with both this user index and this exact string, or null. The pointer goes
// into the vector passed in, so a caller that reads the text keeps the vector in a local; a call
// on a temporary is good only for a found-or-not check. Where the same string occurs twice, as
// "22.36" does among the distances, the place has to be compared as well.
const CardText* Find(const std::vector<CardText>& texts, int userIndex, const std::string& text) {
  for (const CardText& t : texts)
    if (t.userIndex == userIndex && t.text == text) return &t;
  return nullptr;
}

// --- the drawing -------------------------------------------------------------------------------

TEST_F(CardTest, TheCardDrawsItsFrameCopiesLinesDistancesAndTitleIntoTheDrawingsLayer) {
  // The generator reads the map document and writes into card_. Generate reports through its
  // return value: the result struct is filled on success, the reason string on failure.
  CardGenerator generator(*doc_, *card_);
  CardResult card;
  std::string reason;
  ASSERT_TRUE(generator.Generate(Request(), card, reason)) << reason;
  // The layer has to come out of a generation with its direct-write state back at 0 and no
  // redaction open, since later steps open a redaction of their own on it.
  EXPECT_EQ(card_->DirectWrite, 0);
  EXPECT_FALSE(card_->Get_InRedaction());

  // The frame: a closed chain of the card's type around the window.
  TPrimitiveCH* ch = card_->Get_CH();
  // Five points make the closed frame: the four corners and the first one once more.
  ASSERT_TRUE(ch->FindRecord(card.FrameChainInfo));
  EXPECT_EQ(ch->Get_UserIndex(), card_class::kFrame);
  EXPECT_EQ(ch->Get_ChainType(), kCardChainType);
  ASSERT_EQ(ch->Get_PointsCount(), 5);
  EXPECT_DOUBLE_EQ(ch->Get_Points(1).y, kWindow.YMax);
  EXPECT_DOUBLE_EQ(ch->Get_Points(3).x, kWindow.XMax);

  // Texts: what was copied, what the card wrote, and nothing from outside the window and polygon.
  const std::vector<CardText> texts = CardTexts();
  // One row per text that must exist. The distances show how the numbers arise: from the card's
  // point (200, 150) to (220, 160) the length is sqrt(20² + 10²) = 22.36, written at the middle
  // (210, 155) and turned along the line. To (190, 165) it is sqrt(10² + 15²) = 18.03 at (195,
  // 157.5); that direction points left, so half a turn is taken off.
  struct Expected {
    int userIndex;
    const char* text;
    int alignment;
    TUPoint at;
    double rotation;
  } expected[] = {
      {kTextClass, "Вътре", 0, {250, 134}, 0},  // inside the polygon, beyond the window
      {kTextClass, "Близо", 0, {170, 170}, 0},
      {65, "502.123", 0x66, {232, 134}, 0},  // the polygon's label as a plain text
      {card_class::kPointName, "РТ 1236", 192, {kWindow.XMax, 150}, 0},
      {card_class::kArrow, "^", 96, {kWindow.XMax, 150}, -kPi / 2},
      {card_class::kDistance, "22.36", 108, {210, 155}, std::atan2(10, 20)},
      // To the left: turned by a half turn so that it reads upright.
      {card_class::kDistance, "22.36", 108, {190, 145}, std::atan2(10, 20)},
      {card_class::kDistance, "18.03", 108, {195, 157.5}, std::atan2(15, -10) - kPi},
      {card_class::kDescription, "От работната геодезическа основа", 108, {200, kWindow.YMax}, 0},
  };
  // Class and string alone don't single out a row, because "22.36" is expected at two places; the
  // position within 1e-6 does. Alignment and rotation are compared only after the match, so a
  // wrong one is reported for its own text and not as a missing text.
  for (const Expected& e : expected) {
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const CardText& t) {
      return t.userIndex == e.userIndex && t.text == e.text && std::hypot(t.at.x - e.at.x, t.at.y - e.at.y) < 1e-6;
    });
    ASSERT_NE(found, texts.end()) << e.text;
    EXPECT_EQ(found->alignment, e.alignment) << e.text;
    EXPECT_NEAR(found->rotation, e.rotation, 1e-9) << e.text;
  }
  EXPECT_FALSE(Find(texts, kTextClass, "Далеч"));
  EXPECT_FALSE(Find(texts, card_class::kPointName, "РТ 1235")) << "a visible point inside gets its line only";
  // At 1:500 the title has no gap: each text sits on the top of the one below.
  const CardText* type = Find(texts, card_class::kDescription, "От работната геодезическа основа");
  const CardText* number = Find(texts, card_class::kNumber, "РТ 1234");
  const CardText* caption = Find(texts, card_class::kCaption, kCardCaption);
  ASSERT_TRUE(type && number && caption);
  EXPECT_EQ(card.TypeTextInfo, type->info);
  EXPECT_EQ(card.NumberTextInfo, number->info);
  EXPECT_EQ(card.CaptionTextInfo, caption->info);
  EXPECT_GT(number->at.y, type->at.y);
  EXPECT_GT(caption->at.y, number->at.y);
  EXPECT_EQ(caption->alignment, 108);

  // The copied points name the copies: the visible points, the labels and the register rows.
  TPrimitiveGS* gs = Points(*card_);
  std::map<std::string, int> copies;  // by register number
  for (const auto& [copy, record] : card.GeosetRecords) copies[record.nomer] = copy;
  ASSERT_EQ(copies.size(), 2u) << "the far point stays outside the card";
  ASSERT_TRUE(gs->FindRecord(copies["1234"]));
  EXPECT_DOUBLE_EQ(gs->Get_Height(), 550.5);
  // Only one visible point is left on the copy of 1234: the far point 1236 was not copied, so no
  // copy of it exists to be named. The copies of 1234 and 1235 name each other.
  ASSERT_EQ(gs->Get_VisiblePointsCount(), 1);
  EXPECT_EQ(gs->Get_VisiblePoints(0).Info, copies["1235"]);
  ASSERT_TRUE(gs->FindRecord(copies["1235"]));
  ASSERT_EQ(gs->Get_VisiblePointsCount(), 1);
  EXPECT_EQ(gs->Get_VisiblePoints(0).Info, copies["1234"]);
  // With true, CardTexts lists the labels in place of the plain texts. The label "1234" must hang
  // on the copied point, which is checked from both sides: from the label to its object, and from
  // the point to its labels.
  const std::vector<CardText> labels = CardTexts(true);
  const auto label = std::find_if(labels.begin(), labels.end(), [](const CardText& t) { return t.text == "1234"; });
  ASSERT_NE(label, labels.end());
  auto* lb = static_cast<TPrimitiveTX*>(card_->Get_Prim(prim_kind::Label));
  ASSERT_TRUE(lb->FindRecord(label->info));
  EXPECT_EQ(lb->Get_ConObjInfo(), copies["1234"]);
  EXPECT_EQ(shell_test::Labels(*card_, prim_kind::GeoPoint, copies["1234"]), Lines{"1234"});

  // The corner sign, and the copied symbol.
  auto* sb = static_cast<TPrimitiveSB*>(card_->Get_Prim(prim_kind::Symbol));
  // Gathers every symbol of the layer through a window far larger than the card, so a sign written
  // at a wrong place would be counted too.
  std::vector<std::pair<int, TUPoint>> signs;
  for (bool more = sb->FindFirst({-1e9, -1e9, 1e9, 1e9}, 0, nullptr); more; more = sb->FindNext())
    signs.push_back({sb->Get_UserIndex(), sb->Get_Pos()});
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_TRUE(std::any_of(signs.begin(), signs.end(), [](const auto& s) {
    return s.first == card_class::kCorner && s.second.x == kWindow.XMin && s.second.y == kWindow.YMax;
  }));
  EXPECT_TRUE(std::any_of(signs.begin(), signs.end(), [](const auto& s) { return s.first == kSymbolClass; }));

  // Lines: the frame, the clipped copies, one to the visible point inside, one cut at the edge to
  // the far one and one to each reference point; every object the card wrote is listed.
  std::vector<std::vector<TUPoint>> cardLines;
  // Walks all chains and keeps the first and last point of those in the line class; the frame and
  // the clipped copies have other classes and fall out here.
  for (bool more = ch->FindFirst({-1e9, -1e9, 1e9, 1e9}, 0, nullptr); more; more = ch->FindNext())
    if (ch->Get_UserIndex() == card_class::kLine) {
      EXPECT_EQ(ch->Get_ChainType(), kCardChainType);
      cardLines.push_back({ch->Get_Points(0), ch->Get_Points(ch->Get_PointsCount() - 1)});
    }
  // One line to the visible point 1235, one to the far point 1236 and one each to the reference
  // points at (180, 140) and (190, 165) make four. The reference point at (220, 160) is 1235
  // itself and adds none.
  EXPECT_EQ(cardLines.size(), 4u) << "the reference point that is also a visible point has one line";
  // The line to 1236 has to end on the frame's right edge at the height of the card's point, the
  // same place where the arrow and the name "РТ 1236" stand.
  EXPECT_TRUE(std::any_of(cardLines.begin(), cardLines.end(), [](const auto& l) {
    return std::fabs(l.back().x - kWindow.XMax) < 1e-6 && std::fabs(l.back().y - 150) < 1e-6;
  }));
  // The list of written objects is what a later removal works from, so it must be complete and
  // exact: each entry is found in the layer, and the count below shows that no text beyond the
  // user's own is left off it.
  for (const MadeObject& made : card.Objects) {
    TPrimitive* prim = card_->Get_Prim(made.kind);
    EXPECT_TRUE(prim->FindRecord(made.info)) << made.kind << " " << made.info;
  }
  EXPECT_EQ(Count(prim_kind::Text),
            static_cast<int>(std::count_if(card.Objects.begin(), card.Objects.end(),
                                           [](const MadeObject& m) { return m.kind == prim_kind::Text; })) +
                1)
      << "the card's texts and the user's own";
}

TEST_F(CardTest, TheOptionsLeaveOutPropertyNumbersAndThePointPrefix) {
  // The request is the same as in the full drawing except for these three settings, so each
  // missing or changed text can be traced to one of them: the label 502.123 is gone, "РТ 1236"
  // becomes "1236", and without reference points nothing is measured.
  CardRequest request = Request();
  request.PropertyNumbers = false;
  request.PointPrefix = false;
  request.RepPnts.clear();
  CardGenerator generator(*doc_, *card_);
  CardResult card;
  std::string reason;
  ASSERT_TRUE(generator.Generate(request, card, reason)) << reason;
  const std::vector<CardText> texts = CardTexts();
  EXPECT_FALSE(Find(texts, 65, "502.123"));
  EXPECT_TRUE(Find(texts, card_class::kPointName, "1236"));
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const CardText& t) { return t.userIndex == 3; }), 0)
      << "no reference points, no distances";
}

// A failure in the middle takes back all the card wrote: the layer is as it was, writable as before.
TEST_F(CardTest, AFailureMidwayLeavesTheDrawingsLayerAsItWas) {
  // Counts per kind before the first attempt. They serve all the rounds, so something left behind
  // by an early round also fails the later ones.
  const int before[] = {Count(prim_kind::Chain), Count(prim_kind::Symbol), Count(prim_kind::Text),
                        Count(prim_kind::GeoPoint), Count(prim_kind::Label)};
  // Breaks at the first object, after a few, and late in the drawing. A round fails only if the
  // generator really reaches that many objects, so the last value needs a card of at least 20.
  for (const int breakAt : {1, 6, 20}) {
    CardGenerator generator(*doc_, *card_);
    int written = 0;
    TQuadWindow quad{};
    // The hook runs after each object while the redaction is still open, the only time its quad
    // can be read; once Generate returns, the redaction is closed. The throw comes from inside the
    // generator's own work, as a failing write would.
    generator.OnWritten = [&](const MadeObject&) {
      quad = card_->Get_RedactionQuad();
      if (++written == breakAt) throw Exception("диск пълен");
    };
    CardResult card;
    std::string reason;
    EXPECT_FALSE(generator.Generate(Request(), card, reason));
    EXPECT_NE(reason.find("диск пълен"), std::string::npos) << reason;
    // The list is emptied together with the drawing, so no caller can go on to remove records that
    // were already taken back.
    EXPECT_TRUE(card.Objects.empty());
    const int after[] = {Count(prim_kind::Chain), Count(prim_kind::Symbol), Count(prim_kind::Text),
                         Count(prim_kind::GeoPoint), Count(prim_kind::Label)};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after))) << breakAt;
    EXPECT_EQ(card_->DirectWrite, 0);
    EXPECT_FALSE(card_->Get_InRedaction());
    // The redaction covered the card, not the whole plane.
    const TUWindow covered = TLayer::QuadToWind(quad);
    // The covered area has to reach past the window's right edge, because a text copied from
    // inside the polygon stands at x = 250, beyond the frame. The upper bound of 1e4 keeps it to
    // the card's surroundings.
    EXPECT_LE(covered.XMin, kWindow.XMin);
    EXPECT_GE(covered.XMax, 255);
    EXPECT_LT(covered.XMax - covered.XMin, 1e4);
  }
  EXPECT_TRUE(Texts(*card_)->FindRecord(ownText_));
}

TEST_F(CardTest, APointGoneFromItsLayerWritesNothing) {
  CardRequest request = Request();
  // A record number that the layer does not hold stands for a point deleted after it was picked.
  // The one text counted at the end is the user's own.
  request.GeosetInfo = 999999;
  CardGenerator generator(*doc_, *card_);
  CardResult card;
  std::string reason;
  EXPECT_FALSE(generator.Generate(request, card, reason));
  EXPECT_EQ(reason, "Геодезичната точка на карнета вече не съществува в слоя си.");
  EXPECT_EQ(Count(prim_kind::Text), 1);
}

TEST(CardTexts, TheDescriptionDropsTheWordsOfThePointClass) {
  // The cases fix three steps: the words for "point" and "polygon point" are dropped whatever
  // their letter case, outer blanks are cut, and the first letter left is made a capital. A name
  // made only of those words gives an empty description.
  const std::pair<const char*, const char*> cases[] = {
      {"Полигонова точка", ""},
      {"Точка от работната геодезическа основа", "От работната геодезическа основа"},
      {"  нивелачен репер ", "Нивелачен репер"},
      {"ПОЛИГОНОВА ТОЧКА клас 2", "Клас 2"},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(GeosetTypeText(name), text) << name;
}

TEST(CardActions, WhatTheCardAllowsFollowsItsState) {
  // Both structs are filled by position, so a change in the order of their fields changes the
  // meaning of every row below. Read downwards, the second flag of the state opens the first four
  // actions and the third flag the ninth; with the first flag set, those four close and the fifth
  // and sixth open.
  struct Case {
    CardState state;
    CardActions actions;
  } cases[] = {
      {{false, false, false, false}, {false, false, false, false, false, false, false, false, false, true}},
      {{false, true, false, false}, {true, true, true, true, false, false, false, false, false, true}},
      {{false, true, true, false}, {true, true, true, true, false, false, false, false, true, true}},
      {{true, true, true, true}, {false, false, false, false, true, true, false, false, false, false}},
      {{true, true, false, false}, {false, false, false, false, true, true, true, true, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(EnabledCardActions(c.state), c.actions);
}

// --- the dialog on the map view ----------------------------------------------------------------

// Pixels of the picture around the world point that are mostly of the colour (r, g, b as 0/1).
int Coloured(const QImage& image, QPoint at, bool r, bool g, bool b) {
  // Counts over a square of 31 by 31 pixels centred on the given place. A test asks only for more
  // than zero or exactly zero, so the thickness and shape of the echo's marks don't matter.
  int n = 0;
  for (int y = at.y() - 15; y <= at.y() + 15; ++y)
    for (int x = at.x() - 15; x <= at.x() + 15; ++x) {
      // Near the border of the picture part of the square lies outside, and those pixels are
      // skipped.
      if (!image.rect().contains(x, y)) continue;
      const QColor c = image.pixelColor(x, y);
      // A wanted channel must be above 180 and an unwanted one below 90; values between count as
      // neither. White therefore never passes for red or green, because its unwanted channels are
      // high, and blended edge pixels mostly drop out.
      auto on = [](int v, bool want) { return want ? v > 180 : v < 90; };
      n += on(c.red(), r) && on(c.green(), g) && on(c.blue(), b);
    }
  return n;
}

// Drives the dialog through a chain of showings: a pick sends the user to the map and the dialog
// then appears again. The answers for all showings are registered first, in the order they will be
// needed, and only then does Run start Execute, which uses them up one by one.
class CardDialogTest : public CardTest {
protected:
  // The base goes first, because the dialog is built on its card layer and on the report services
  // of its document.
  void SetUp() override {
    CardTest::SetUp();
    dialog_ = std::make_unique<TRepWordRepKDlg>(nullptr, card_, 0, Services());
  }
  void TearDown() override {
    // The dialog goes before the layer and the document it was given, the reverse of SetUp.
    dialog_.reset();
    CardTest::TearDown();
  }
  CSDReportServicesImp& Services() { return *doc_->Reports->Services(); }
  // The dialog's next showing; the answer runs once it is up.
  void WhenShown(std::function<void(TRepWordRepKDlg&)> answer) {
    // The answer is copied into the inner lambda, since it runs long after this function has
    // returned.
    whenModal<TRepWordRepKDlg>([answer](TRepWordRepKDlg* d) { answer(*d); });
  }
  // Two showings: the visible point inside as a geodetic reference point, then the symbol; the
  // first notes what the dialog shows of the card's point.
  void AddReferencePoints() {
    // The text is noted before the pick, so shown_ holds what the dialog displayed of the card's
    // point when it came up.
    WhenShown([this](TRepWordRepKDlg& d) {
      shown_.push_back(d.ebGSNomer->text().toStdString() + "|" + d.ebType->text().toStdString());
      ClickAt(kInside);
      d.btnAddRep->click();
    });
    WhenShown([this](TRepWordRepKDlg& d) {
      ClickAt(kSymbol);
      d.Button2->click();
    });
  }
  // Picks the card's point and the three reference points on the view, then generates.
  int PickAndGenerate() {
    // The scale is entered in the first showing and must survive the later ones, since no other
    // answer sets it before the generation. In each answer the map clicks are given ahead of the
    // button that starts the pick.
    WhenShown([this](TRepWordRepKDlg& d) {
      d.edScale->setText("500");
      ClickAt(kPoint);
      d.btnSelGS->click();
    });
    AddReferencePoints();
    // The first click is about 0.7 off the vertex, yet the reference point must lie on the vertex
    // itself. This pick takes several points in a row, so Escape ends it; with the second click
    // dropped it adds one point, three in all.
    WhenShown([this](TRepWordRepKDlg& d) {
      ClickAt({kVertex.x + 0.6, kVertex.y - 0.4});
      ClickAt(kVertex);  // the same place again: dropped
      Key(Qt::Key_Escape);
      d.btnNodeAdd->click();
    });
    // The picture has to be taken here, with the dialog still up and the painting settled, because
    // the echo is gone once the generation ends the showing.
    WhenShown([this](TRepWordRepKDlg& d) {
      Settle();
      echo_ = Picture();
      d.btnGenerate->click();
    });
    // Starts at -1, so that a test comparing the result sees a value that Execute has set.
    int result = -1;
    Run([&] { result = dialog_->Execute(0); });
    return result;
  }
  std::unique_ptr<TRepWordRepKDlg> dialog_;
  // One entry per call of AddReferencePoints, as "number|type" from the dialog's two edits.
  std::vector<std::string> shown_;
  // The map as it looked just before the generation, with the dialog's marks on it.
  QImage echo_;
};

TEST_F(CardDialogTest, PicksOnTheViewFillThePointAndTheReferencePointsAndTheEchoGoesAfterwards) {
  EXPECT_EQ(PickAndGenerate(), ReportDialog::kWantsMap);
  EXPECT_EQ(shown_, Lines{"РТ 1234|От работната геодезическа основа"});
  // The order of the picks is the order of the list, and each kind of object gets its own naming:
  // the point its number with the prefix, the symbol a general name, the vertex its number.
  ASSERT_EQ(dialog_->RepPnts.size(), 3u);
  EXPECT_EQ(dialog_->RepPnts[0].Name, "РТ 1235");
  EXPECT_EQ(dialog_->RepPnts[1].Name, "Усл. знак");
  EXPECT_EQ(dialog_->RepPnts[2].Name, "Подр. точка № 7");
  EXPECT_DOUBLE_EQ(dialog_->RepPnts[2].Pos.x, kVertex.x);
  QTableWidget& grid = *dialog_->gridRepPnts;
  ASSERT_EQ(grid.rowCount(), 3);
  // The grid swaps the axes of the map: the point at x = 220, y = 160 shows 160.000 in the first
  // coordinate column and 220.000 in the second.
  EXPECT_EQ(grid.item(0, 1)->text().toStdString(), "160.000") << "X is the northing";
  EXPECT_EQ(grid.item(0, 2)->text().toStdString(), "220.000");
  view_test::ExpectWindow(kWindow, dialog_->CardWindow);
  EXPECT_TRUE(dialog_->Generated);

  // While the dialog showed: the point in green, the reference points in red, the window's frame.
  EXPECT_GT(Coloured(echo_, Device(kPoint), false, true, false), 0);
  EXPECT_GT(Coloured(echo_, Device(kSymbol), true, false, false), 0);
  // The paint hook must be released, and the panel is then redrawn, because pixels painted earlier
  // would stay in the picture until the next repaint.
  EXPECT_EQ(Services().OnPaint, nullptr);
  view_->RedrawPanel();
  Settle();
  EXPECT_EQ(Coloured(Picture(), Device(kSymbol), true, false, false), 0) << "the echo is gone";

  // The card was drawn with the picks.
  const std::vector<CardText> texts = CardTexts();
  EXPECT_TRUE(Find(texts, card_class::kDistance, "18.03"));
  EXPECT_TRUE(Find(texts, card_class::kNumber, "РТ 1234"));
}

TEST_F(CardDialogTest, AGenerationThatWritesNothingKeepsTheDialogOpenWithTheReason) {
  WhenShown([this](TRepWordRepKDlg& d) {
    ClickAt(kPoint);
    d.btnSelGS->click();
  });
  // Read straight after the click on the button: a generation that failed must leave the dialog
  // visible with the user's entries. Closing it by hand afterwards is what lets Execute return,
  // with kClosed and not kWantsMap.
  bool stillOpen = false;
  WhenShown([&](TRepWordRepKDlg& d) {
    d.edScale->setText("петстотин");
    d.btnGenerate->click();
    stillOpen = d.isVisible();
    EXPECT_FALSE(d.Generated);
    d.CloseBtn->click();
  });
  int result = -1;
  Run([&] { result = dialog_->Execute(0); });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, TSDReportForm::kClosed);
  EXPECT_EQ(messages_, Lines{"Мащабът трябва да е цяло число."});
  EXPECT_EQ(Count(prim_kind::Text), 1);
}

TEST_F(CardDialogTest, RemovingReferencePointsKeepsTheGridInStep) {
  // Sets the card's point directly, which saves the showing for its pick; the two showings that
  // follow go straight to the reference points.
  dialog_->GeosetInfo = point_;
  dialog_->GeosetLayer = layer_;
  AddReferencePoints();
  WhenShown([](TRepWordRepKDlg& d) {
    EXPECT_TRUE(d.Button1->isEnabled());
    // The first row is removed twice. After the first removal the symbol has moved up to row 0;
    // after the second the list is empty, yet the grid keeps one row and is disabled instead,
    // together with the remove button.
    d.gridRepPnts->setCurrentCell(0, 0);
    d.Button1->click();
    EXPECT_EQ(d.gridRepPnts->item(0, 0)->text().toStdString(), "Усл. знак");
    d.gridRepPnts->setCurrentCell(0, 0);
    d.Button1->click();
    EXPECT_FALSE(d.gridRepPnts->isEnabled());
    EXPECT_EQ(d.gridRepPnts->rowCount(), 1);
    EXPECT_FALSE(d.Button1->isEnabled());
    // Qt ignores click() on a disabled button, so the button is enabled by hand to end this
    // showing by hiding the dialog.
    d.btnHide->setEnabled(true);
    d.btnHide->click();
  });
  int result = -1;
  Run([&] { result = dialog_->Execute(0); });
  EXPECT_EQ(result, 1) << "hidden";
  EXPECT_TRUE(dialog_->RepPnts.empty());
}

// "Изчистване" takes the card's texts outside its window and its frame; what the user drew stays.
TEST_F(CardDialogTest, TrimmingTakesTheCardsOutsideTextsAndFrameOnly) {
  ASSERT_EQ(PickAndGenerate(), ReportDialog::kWantsMap);
  // The user's text lies well outside the card's window, where the trimming works, so only its
  // absence from the card's own objects can keep it.
  const TUPoint outside{300, 20};
  card_->BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
  int own = 0;
  ASSERT_EQ(0, TX_Generate(Texts(*card_), &own, 0, &outside, "Извън", 0, 0, 0));
  // The trimming writes into a redaction that is already open, so the test opens one before it and
  // applies it after. "Вътре" at x = 250 goes although the polygon contains it: the window
  // decides. The title also stands above the window and is nevertheless kept.
  dialog_->acClearExecute();
  dialog_->acClearExecute();  // again: nothing new
  card_->ApplyRedaction();
  const std::vector<CardText> texts = CardTexts();
  EXPECT_FALSE(Find(texts, kTextClass, "Вътре"));
  EXPECT_TRUE(Find(texts, 0, "Извън"));
  EXPECT_TRUE(Find(texts, card_class::kCaption, kCardCaption)) << "the title stays";
  EXPECT_FALSE(card_->Get_CH()->FindRecord(dialog_->Card().FrameChainInfo));
}

// Trimming in the redaction the host opens, then cancelled: the card's objects are all listed still,
// so that the close leaves only the user's own drawing.
TEST_F(CardDialogTest, ATrimmingThatIsCancelledLeavesNothingOfTheCardAtTheClose) {
  ASSERT_EQ(PickAndGenerate(), ReportDialog::kWantsMap);
  card_->BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
  // Objects deleted inside a redaction come back when it is cancelled. MadeObjects must therefore
  // still name the trimmed ones, or the removal below would pass them over and leave them in the
  // drawing.
  dialog_->acClearExecute();
  EXPECT_FALSE(Find(CardTexts(), kTextClass, "Вътре"));
  card_->CancelRedaction();
  EXPECT_TRUE(Find(CardTexts(), kTextClass, "Вътре"));
  RemoveMadeObjects(*card_, dialog_->MadeObjects(), "");
  // Zero can be asked of these four kinds because the user's own drawing in this fixture is a
  // single text.
  for (const int kind : {prim_kind::Chain, prim_kind::Symbol, prim_kind::GeoPoint, prim_kind::Label})
    EXPECT_EQ(Count(kind), 0) << kind;
  const std::vector<CardText> texts = CardTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].info, ownText_);
}

// --- the outputs -------------------------------------------------------------------------------

TEST_F(CardDialogTest, TheWordDocumentHasThePictureScaleNumberAndDescription) {
  ASSERT_EQ(PickAndGenerate(), ReportDialog::kWantsMap);
  config_->ReportsPath = (dir_ / "reports").string() + "/";
  std::vector<fs::path> opened;
  const auto previous = TWordReportForm::SetOpenDocument([&](const fs::path& file) {
    opened.push_back(file);
    return true;
  });
  WhenShown([](TRepWordRepKDlg& d) {
    // The dialog is shown again after the generation: the outputs are open now, while the choice
    // of the point is locked. Writing the document does not close the dialog, so hiding it ends
    // the showing.
    EXPECT_TRUE(d.btnWordGen->isEnabled());
    EXPECT_FALSE(d.gbGeoset->isEnabled());
    d.btnWordGen->click();
    d.btnHide->click();
  });
  Run([&] { dialog_->Execute(0); });
  TWordReportForm::SetOpenDocument(previous);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  ASSERT_EQ(opened.size(), 1u);
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, opened[0]);
  office_render::ExpectA4WithTablesWhole({opened[0]}, {lines}, dir_ / "pdf", {false});
  for (const char* line : {"P:РЕПЕРЕН КАРНЕТ", "P:Точка № РТ 1234", "P:От работната геодезическа основа",
                           "P:Мащаб 1 : 500", "PICTURE:5400000:3600000", "BORDER:yes"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The records of a CAD4 file as formatbank's reader gives them back.
class CardFileReader : public formatbank::TCAD4Reader {
public:
  using TCAD4Reader::TCAD4Reader;
  // Each record becomes one line of text that starts with its kind, which makes a whole record
  // comparable with a plain string.
  Lines records, errors;
  // Holds the totals the reader reports for each kind, by letter, apart from the records
  // themselves, so the two can be compared.
  std::map<std::string, int> counts;

protected:
  void PutPOINT(int a, int number, double x, double y, double z, int, double mx, double, int, double, int, int, int,
                int cen, const std::string& ono, formatbank::TDateTime, formatbank::TDateTime death,
                const std::string&) override {
    // A stream prints numbers in their short form, so a record reads "40 30 550.5 0.012"; the
    // reference point below goes through std::to_string and always has six decimals, as in
    // "160.000000".
    std::ostringstream s;
    s << "P " << a << ' ' << number << ' ' << x << ' ' << y << ' ' << z << ' ' << mx << ' ' << cen << ' ' << Win(ono)
      << ' ' << death.value;
    records.push_back(s.str());
  }
  void PutLINE(int a, int, int kind, formatbank::TDateTime, formatbank::TDateTime, double,
               const formatbank::CAD4LinePoint*, int count, const std::string&) override {
    records.push_back("L " + std::to_string(a) + ' ' + std::to_string(kind) + ' ' + std::to_string(count));
  }
  void PutSIGN(int a, int, double x, double y, double angle, float, formatbank::TDateTime, formatbank::TDateTime,
               const std::string&) override {
    std::ostringstream s;
    s << "S " << a << ' ' << x << ' ' << y << ' ' << angle;
    records.push_back(s.str());
  }
  void PutTEXT(int a, int, double, double, float, formatbank::TDateTime, formatbank::TDateTime, double angle,
               const std::string& alignment, const std::string& text, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&) override {
    std::ostringstream s;
    s << "T " << a << ' ' << angle << ' ' << alignment << ' ' << Win(text);
    records.push_back(s.str());
  }
  void PutNUMPOINTS(int n, const std::string&) override { counts["P"] = n; }
  void PutNUMLINES(int n, const std::string&) override { counts["L"] = n; }
  void PutNUMSYMBOLS(int n, const std::string&) override { counts["S"] = n; }
  void PutNUMCONTURS(int n, const std::string&) override { counts["C"] = n; }
  void PutNUMTEXTS(int n, const std::string&) override { counts["T"] = n; }
  void PutCOMMENT(const std::string& comment) override { records.push_back("COMMENT " + Win(comment)); }
  void PutREFERENCE(double x, double y) override {
    records.push_back("REFERENCE " + std::to_string(x) + ' ' + std::to_string(y));
  }
  // Kept as "code/severity", so that a test can name the exact errors it expects.
  void PutError(int code, int, int, int severity) override {
    errors.push_back(std::to_string(code) + "/" + std::to_string(severity));
  }

private:
  // Taken by value because the conversion from MIK works in place and the reader's own string is
  // const.
  static std::string Win(std::string text) {
    MikToWin(text);
    return text;
  }
};

std::string Bytes(const fs::path& file) {
  // Binary mode keeps the line ends as they are in the file; the comparison with the golden file
  // is byte by byte.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CardTest, TheCardsCad4FileMatchesItsGoldenFileAndReadsBack) {
  // The card's rows are born on the fixed day; the user's text, born today, would not be alive then.
  card_->BeginRedaction(TLayer::WindToQuad({-1e5, -1e5, 1e5, 1e5}), "");
  // TX_Delete acts on the record the primitive stands on, so FindRecord has to come first.
  ASSERT_TRUE(Texts(*card_)->FindRecord(ownText_));
  ASSERT_EQ(0, TX_Delete(Texts(*card_)));
  card_->ApplyRedaction();
  // The active date and the writer's Now are both fixed, so the dates written don't depend on the
  // day the test runs. Now is half a day past kCardDay, noon of the same day.
  card_->Set_ActiveDate(kCardDay);
  CardGenerator generator(*doc_, *card_);
  CardResult card;
  std::string reason;
  ASSERT_TRUE(generator.Generate(Request(), card, reason)) << reason;
  doc_->Name = "  Село  ";
  doc_->Zona = 9;
  doc_->UserAttributes[6] = " Геомер ООД ";
  const fs::path file = dir_ / "card.cad";
  {
    // The braces end the writer's life before the file is read back, so nothing it may still hold
    // is missing from the bytes compared.
    CRepKarCad4Writer writer(file.string(), nullptr, kDrawingsLid, doc_);
    writer.Now = kCardDay + 0.5;
    // A window of its own, not the layer's extent, which the fonts' metrics decide.
    writer.WriteCard({167.8, 124.5, 245, 200}, card.GeosetRecords);
  }
  const std::string golden = Bytes(fs::path(CARD_GOLDEN_DIR) / "card.cad");
  EXPECT_EQ(Bytes(file), golden) << "written to " << file;

  CardFileReader reader(file.string(), nullptr, nullptr);
  reader.Execute();
  // The card's file holds a header and its layer alone: the reader misses the semantic block.
  EXPECT_EQ(reader.errors, Lines{"131/2"});
  const auto has = [&](const std::string& record) {
    return std::find(reader.records.begin(), reader.records.end(), record) != reader.records.end();
  };
  EXPECT_TRUE(has("COMMENT \"РЕПЕРЕН КАРНЕТ\""));
  EXPECT_TRUE(has("REFERENCE 160.000000 120.000000")) << "the window's corner down to ten metres";
  // Coordinates are written relative to the reference point. The window's corner (167.8, 124.5)
  // goes down to (160, 120), so the card's point at (200, 150) becomes 40 30.
  EXPECT_TRUE(has("P 2 1234 40 30 550.5 0.012 1 Стар 1234 0")) << "the register row, ONO in MIK";
  EXPECT_TRUE(has("T 26 100 CD РЕПЕРЕН КАРНЕТ"));
  EXPECT_TRUE(has("T 24 200 CT ^")) << "-pi/2 is 200 grads";
  EXPECT_TRUE(has("L 0 0 5")) << "the frame's type 254 is written as 0";
  // The total reported for a kind must equal the number of records read. The first letter is
  // enough to tell points and texts from the rest.
  EXPECT_EQ(reader.counts["P"], static_cast<int>(std::count_if(reader.records.begin(), reader.records.end(),
                                                               [](const std::string& r) { return r[0] == 'P'; })));
  EXPECT_EQ(reader.counts["T"], static_cast<int>(std::count_if(reader.records.begin(), reader.records.end(),
                                                               [](const std::string& r) { return r[0] == 'T'; })));
  // Contours are checked by their reported total only: the letter C also begins the COMMENT lines
  // among the records.
  EXPECT_EQ(reader.counts["C"], 0);
}

// "Генериране на CAD файл" writes the card's file; with the card layer hidden it gives a message
// and no file, and an old file of that name stays as it was.
TEST_F(CardDialogTest, TheCadFileOfTheDialogIsWrittenOnlyWhileTheCardLayerIsShown) {
  ASSERT_EQ(PickAndGenerate(), ReportDialog::kWantsMap);
  const fs::path written = dir_ / "karnet.cad", old = dir_ / "old.cad", fresh = dir_ / "fresh.cad";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement.
  std::ofstream(old) << "OLD";
  auto saveAs = [this](const fs::path& file) {
    // Registers one showing and then runs it. The file name is copied into both lambdas, as they
    // run later, inside Run.
    WhenShown([file](TRepWordRepKDlg& d) {
      // The answer for the file dialog must be in place before btnCadGen is clicked, because that
      // click does not return until the file dialog has closed.
      whenModal<QFileDialog>([file](QFileDialog* save) {
        EXPECT_EQ(save->windowTitle().toStdString(), "Избор на CAD файл");
        save->setDirectory(QString::fromStdString(file.parent_path().string()));
        auto* name = save->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file.filename().string()));
        // An existing file: the dialog asks before it overwrites, and the user agrees.
        if (fs::exists(file)) answerNextMessageBox(QMessageBox::Yes);
        // QFileDialog declares accept() protected, while in QDialog it is public and virtual; the
        // call through the base class still reaches the file dialog's own version.
        QDialog* asDialog = save;  // the file dialog's own accept checks the name
        asDialog->accept();
      });
      d.btnCadGen->click();
      d.btnHide->click();
    });
    Run([&] { dialog_->Execute(0); });
  };
  saveAs(written);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  CardFileReader reader(written.string(), nullptr, nullptr);
  reader.Execute();
  // Two points, 1234 and 1235, and two signs, the corner sign and the copied symbol, as in the
  // drawing itself.
  EXPECT_EQ(reader.counts["P"], 2);
  EXPECT_EQ(reader.counts["S"], 2);
  EXPECT_NE(std::find(reader.records.begin(), reader.records.end(), "T 34 100 CD РТ 1234"), reader.records.end());

  doc_->Map.GetLayerItem(kDrawingsLid)->Visible = 0;
  // Both cases are tried with the layer hidden: a file that exists, whose overwriting the user has
  // even agreed to, and a name not used yet. The messages are cleared each time because the whole
  // list is compared.
  for (const fs::path& file : {old, fresh}) {
    messages_.clear();
    saveAs(file);
    EXPECT_EQ(messages_, Lines{"Неочаквана грешка при експорт: Слоят на карнета е скрит или затворен: CAD файлът не "
                               "е записан."});
  }
  // The visibility check has to come before the file is opened for writing, as opening it would
  // already have emptied the old file or created the new one.
  EXPECT_EQ(Bytes(old), "OLD");
  EXPECT_FALSE(fs::exists(fresh));
}

}  // namespace rep_card_test
