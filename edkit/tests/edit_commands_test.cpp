// Deleting picked primitives and the primitives of a window, undoing picks one by one, and the
// information of the primitive under the cursor.
#include "edkit/edit_commands.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "edit_fixture.h"
#include "edkit/delete_prims_dlg.h"
#include "edkit/edit_frame.h"
#include "edkit/info_dlg.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/chain_generate.h"
#include "utils/exception.h"
#include "utils/pulse.h"

namespace edit_commands_test {

using namespace edit_test;
namespace kind = prim_kind;

// A test first queues its clicks, keys and dialog steps and then calls the command, which returns
// only when it has ended; the fixture's timer plays the queue meanwhile.
class EditCommands : public EditFixture {
protected:
  // A successful FindRecord also makes that record the current one of its kind, which the delete
  // handler further down relies on.
  bool Exists(int k, int info) { return layer->Get_Prim(k)->FindRecord(info); }
  void Delete(const TBeforeDelete& before = nullptr, const TPrimitiveNotify& onSelect = nullptr,
              const TPrimitiveNumber& number = nullptr) {
    E_Delete(&canvas, layer, nullptr, before, onSelect, number);
  }
  // Both corners are queued before the command starts, since nothing after the call runs until the
  // command is over.
  void QuadDelete(const TUPoint& a, const TUPoint& b) {
    ClickAt(a.x, a.y);
    ClickAt(b.x, b.y);
    E_QuadDelete(&canvas, layer, nullptr, nullptr);
  }
};

TEST_F(EditCommands, APickedChainIsDeletedFromTheListAndTheCanvasShowsItGone) {
  const auto before = Stored();
  // Chain a runs along y = 20 from x = 20 to 80, so this point lies on it and well away from its
  // end nodes.
  ClickAt(50, 20);
  std::vector<TPrimInfo> listed;
  InDialog<TDeletePrimsDlg>([&](TDeletePrimsDlg& d) {
    // Copied while the dialog is open; the checks run after the command has returned.
    listed = d.Prims();
    d.btnDelete->click();
  });
  // The command asks for another pick after a deletion, so it takes an Escape to end it.
  EscapeKey();
  Delete();
  EXPECT_FALSE(stalled);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Kind, kind::Chain);
  EXPECT_EQ(listed[0].Info, made.a);
  EXPECT_FALSE(Exists(kind::Chain, made.a));
  EXPECT_TRUE(Exists(kind::Chain, made.b));
  // A chain goes without a question, unlike a polygon.
  EXPECT_TRUE(boxes.empty());
  // Compared before the undo, so the command itself must have redrawn the place of the chain; the
  // later count does the same for the undo.
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(EditCommands, NothingChangesWithoutAHitOrAnAnswerToDelete) {
  // The scripts capture nothing and get the fixture as an argument, so each one only queues steps
  // for the command that follows.
  struct Case {
    const char* what;
    std::function<void(EditCommands&)> script;
  } cases[] = {
      {"cancel at the first prompt", [](EditCommands& t) { t.EscapeKey(); }},
      {"a click on empty map asks again",
       [](EditCommands& t) {
         t.ClickAt(150, 140);
         t.EscapeKey();
       }},
      {"the list left with its exit button",
       [](EditCommands& t) {
         t.ClickAt(50, 20);
         t.InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { d.btnExit->click(); });
         t.EscapeKey();
       }},
      {"the list left with Escape",
       [](EditCommands& t) {
         t.ClickAt(50, 20);
         t.InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); });
         t.EscapeKey();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run on the same layer, so each takes its own snapshot.
    const auto before = Stored();
    c.script(*this);
    Delete();
    EXPECT_FALSE(stalled);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(boxes.empty());
    // A command that deleted nothing must not leave an empty undo step behind, even when its list
    // was opened.
    EXPECT_FALSE(layer->HaveUndoRec());
  }
}

TEST_F(EditCommands, SeveralHitsAreListedInPickOrderAndAPolygonIsDeletedOnlyWhenConfirmed) {
  // On the ring's lower edge: the ring chain (the kind drawn last is searched first) and the
  // polygon it bounds.
  std::vector<TPrimInfo> listed;
  std::vector<int> selected;
  QString numberShown;
  // The point lies on the ring's edge (20,80)-(60,80), which also bounds the polygon, so one click
  // hits both.
  ClickAt(40, 80);
  // Used up in order: the first click on the delete button gets No and leaves the dialog open with
  // the polygon still selected, the second gets Yes.
  boxAnswers = {MessageBoxes::IDNO, MessageBoxes::IDYES};
  InDialog<TDeletePrimsDlg>([&](TDeletePrimsDlg& d) {
    listed = d.Prims();
    // Row 2 is the second entry, the polygon, and column 2 holds its number.
    numberShown = d.gridPrims->item(2, 2)->text();
    // Moves the selection off the first row, which is what calls the select handler for the
    // polygon.
    d.gridPrims->setCurrentCell(2, 0);
    d.btnDelete->click();  // the polygon, refused
    d.btnDelete->click();  // the polygon, confirmed
  });
  // After the deletion the list opens again with the ring alone; it is left without deleting, and
  // the Escape then ends the picking.
  InDialog<TDeletePrimsDlg>([&](TDeletePrimsDlg& d) { d.btnExit->click(); });
  EscapeKey();
  Delete(
      nullptr, [&](TPrimitive* p) { selected.push_back(p->Get_Info()); },
      [](TPrimitive* p, QString& number) { number = QStringLiteral("№%1").arg(p->Get_Info()); });
  EXPECT_FALSE(stalled);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].Kind, kind::Chain);
  EXPECT_EQ(listed[0].Info, made.ring);
  EXPECT_EQ(listed[1].Kind, kind::Polygon);
  EXPECT_EQ(listed[1].Info, made.polygon);
  EXPECT_EQ(numberShown, QStringLiteral("№%1").arg(made.polygon));
  // Both questions are about the polygon. The ring is never asked for, since the second list is
  // left by its exit button.
  ASSERT_EQ(boxes.size(), 2u);
  // The question carries the number as the handler wrote it for the list, not the bare Info.
  const std::string ask = "Сигурни ли сте, че искате да изтриете контур с номер " + numberShown.toStdString() + " ?";
  EXPECT_EQ(boxes[0].text, ask);
  EXPECT_EQ(boxes[0].caption, "Изтриване на примитив");
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING);
  EXPECT_FALSE(Exists(kind::Polygon, made.polygon));
  EXPECT_TRUE(Exists(kind::Chain, made.ring));
  // Told of the first row when the list is shown, of the polygon when it is selected, and of the
  // ring again when the list comes back without the polygon.
  EXPECT_EQ(selected, (std::vector<int>{made.ring, made.polygon, made.ring}));
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(EditCommands, DeleteAllTakesEveryEntryStillListedAndPassesOverOneAlreadyGone) {
  ClickAt(40, 80);
  std::vector<int> deleted;
  // One answer is enough: deleting all asks once for the whole list, not once for each polygon in
  // it.
  boxAnswers = {MessageBoxes::IDYES};
  InDialog<TDeletePrimsDlg>([&](TDeletePrimsDlg& d) { d.btnDeleteAll->click(); });
  EscapeKey();
  // Before the ring goes, the polygon is deleted behind the list's back.
  Delete([&](TPrimitive* p) {
    // Recorded before anything else, so a call for the polygon would show up as a second element.
    // The ring comes first in the list; by the time the polygon's turn comes its record is gone
    // and it is passed over without a call.
    deleted.push_back(p->Get_Info());
    TPrimitivePG* pg = layer->Get_PG();
    // FindRecord makes the polygon current for the deletion below, and the early return covers a
    // call made when it is already gone.
    if (!pg->FindRecord(made.polygon)) return;
    ASSERT_EQ(DeletePrimitive(pg, nullptr), 0);
  });
  EXPECT_FALSE(stalled);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Сигурни ли сте, че искате да изтриете всички избрани примитиви");
  EXPECT_EQ(deleted, (std::vector<int>{made.ring}));
  EXPECT_FALSE(Exists(kind::Polygon, made.polygon));
  EXPECT_FALSE(Exists(kind::Chain, made.ring));
  EXPECT_EQ(StaleCount(), 0);
}

TEST_F(EditCommands, AnExceptionIsShownAndEndsTheCommandWithTheDrawerGivenBack) {
  const auto before = Stored();
  // No Escape is queued: the exception has to end the command by itself. If it asked for another
  // pick, the script would run dry and stalled would be set.
  ClickAt(50, 20);
  InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { d.btnDelete->click(); });
  Delete([](TPrimitive*) { throw Exception("Обектът е зает"); });
  EXPECT_FALSE(stalled);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Обектът е зает");
  EXPECT_EQ(boxes[0].caption, "Внимание");
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONWARNING);
  // The handler throws before its primitive is deleted, so the stored rows must be untouched.
  EXPECT_EQ(Stored(), before);
  // The drawer must be released and the locator cleared on the way out of an exception too, or the
  // canvas would stay bound to a command that is over.
  EXPECT_FALSE(canvas.Primitives().Active());
  EXPECT_EQ(canvas.Locator, nullptr);
  // A stop asked for by the user ends the command without a message.
  boxes.clear();
  ClickAt(50, 20);
  InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { d.btnDelete->click(); });
  // Thrown from the same place as the exception above, so only its type decides whether a message
  // is shown.
  Delete([](TPrimitive*) { throw EUserBreak(); });
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(canvas.Primitives().Active());
}

TEST_F(EditCommands, AWindowIsClippedToTheRedactionAndOneWhollyOutsideDeletesNothing) {
  // The redaction ends at x = 160. The first window starts at 165 and shares nothing with it; the
  // second is cut to x from 100 to 160, which holds the point (110,80) but not the chain from 170
  // to 190.
  struct Case {
    const char* what;
    TUPoint a, b;
    bool outsideMessage;
    bool pointGone;
  } cases[] = {
      // Right of the redaction: the chain outside lies inside the window.
      {"wholly outside", {165, 5}, {199, 140}, true, false},
      // Over the geodetic point and the chain outside: only the first is inside the redaction.
      {"partly outside", {100, 30}, {199, 90}, false, true},
  };
  // The second case needs the geodetic point still in place, which holds because the first one
  // deletes nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    QuadDelete(c.a, c.b);
    EXPECT_FALSE(stalled);
    EXPECT_TRUE(Exists(kind::Chain, made.outside));
    EXPECT_EQ(Exists(kind::GeoPoint, made.point), !c.pointGone);
    ASSERT_EQ(boxes.size(), c.outsideMessage ? 1u : 0u);
    if (c.outsideMessage) {
      EXPECT_EQ(boxes[0].text, kOutsideText);
      EXPECT_EQ(boxes[0].caption, "Внимание");
      EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONERROR);
    }
    EXPECT_EQ(StaleCount(), 0);
  }
}

// Each command makes one pick, so each undo must bring back exactly one chain: first d, picked at
// (100,60), then a.
TEST_F(EditCommands, TwoPicksAreUndoneOneAtATime) {
  const auto before = Stored();
  ClickAt(50, 20);
  InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { d.btnDelete->click(); });
  EscapeKey();
  Delete();
  // The state between the two commands is what the first undo has to restore.
  const auto afterFirst = Stored();
  ClickAt(100, 60);
  InDialog<TDeletePrimsDlg>([](TDeletePrimsDlg& d) { d.btnDelete->click(); });
  EscapeKey();
  Delete();
  EXPECT_FALSE(stalled);
  EXPECT_FALSE(Exists(kind::Chain, made.d));
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), afterFirst);
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(StaleCount(), 0);
  // Both steps are used up here, so the undo that follows must change nothing.
  EXPECT_FALSE(layer->HaveUndoRec());
  E_Undo(&canvas, layer);  // nothing left to undo
  EXPECT_EQ(Stored(), before);
}

TEST_F(EditCommands, InformationNamesTheLayerKindObjectNumberAndTheTypeOfChainsAndPolygons) {
  // A free chain with nodes, made here, over the empty right part of the redaction.
  std::uint32_t* out = nullptr;
  std::int32_t n = 0;
  const PlanePnt_st free[] = {{140, 130}, {155, 130}};
  // The engine allocates the array of new Infos and the caller frees it with delete[]; the first
  // one is copied out before that.
  ASSERT_EQ(CH_Generate(layer->Get_CH(), 1, 254, free, nullptr, 2, true, false, 0.001, &out, &n), 0);
  const int freeChain = static_cast<int>(out[0]);
  delete[] out;
  // Chains and polygons have a type to show; for the text and the symbol the type stays empty and
  // its caption is disabled.
  struct Case {
    TUPoint at;
    QString primitive;
    int info;
    bool typed;
    QString type;
  } cases[] = {
      {{50, 20}, QString::fromStdString(Get_PrimitiveName(kind::Chain)), made.a, true, "Ниско ниво"},
      {{148, 130}, QString::fromStdString(Get_PrimitiveName(kind::Chain)), freeChain, true, "Свободна с възли"},
      {{40, 100}, QString::fromStdString(Get_PrimitiveName(kind::Polygon)), made.polygon, true, "Ниско ниво"},
      {kTextAt, QString::fromStdString(Get_PrimitiveName(kind::Text)), made.text, false, ""},
      {kSymbolAt, QString::fromStdString(Get_PrimitiveName(kind::Symbol)), made.symbol, false, ""},
  };
  struct Shown {
    QString layer, primitive, info, type;
    bool typed;
  };
  // Filled inside the dialogs and compared only after the command, so that no check stands between
  // a dialog and the click that closes it.
  std::vector<Shown> shown;
  for (const Case& c : cases) {
    ClickAt(c.at.x, c.at.y);
    InDialog<TInfoDlg>([&](TInfoDlg& d) {
      shown.push_back(
          {d.lbLayer->text(), d.lbPrimitive->text(), d.lbInfo->text(), d.lbType->text(), d.lbsType->isEnabled()});
      d.OKBtn->click();
    });
  }
  // One Escape for all five picks: the command asks for the next point after each dialog is
  // closed.
  EscapeKey();
  E_PrimitiveInfo(&canvas, layer, nullptr);
  EXPECT_FALSE(stalled);
  // Must hold before the loop, which indexes both lists by the same i.
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].layer, QStringLiteral("Слой за редакция"));
    EXPECT_EQ(shown[i].primitive, cases[i].primitive);
    EXPECT_EQ(shown[i].info, QString::number(cases[i].info));
    EXPECT_EQ(shown[i].typed, cases[i].typed);
    EXPECT_EQ(shown[i].type, cases[i].type);
  }
  EXPECT_FALSE(canvas.Primitives().Active());
}

// Calls the two pick functions directly, without a locator or a script, so only their results and
// messages are looked at.
TEST_F(EditCommands, PicksInALayerNotShownOrNotSelectableAreRefusedWithTheMessageToMakeItSo) {
  using Pick = int (*)(TLayer*, const TUPoint*, double, TPrimitive**, TPrimInfoArr*);
  const TUPoint onChainA{50, 20};
  TLayerItem* item = map_->GetLayer(layer);
  for (const Pick pick : {Pick{edit_frame::PickBackward}, Pick{edit_frame::PickForward}}) {
    // Takes each flag through a pointer to member, with the other one left set, so that a refusal
    // can come only from the flag under test.
    for (std::uint8_t TLayerItem::*flag : {&TLayerItem::Visible, &TLayerItem::Selectable}) {
      boxes.clear();
      item->*flag = 0;
      // Starts out non-null so that the check for nullptr proves that a refusal clears it.
      TPrimitive* prim = layer->Get_CH();
      EXPECT_EQ(pick(layer, &onChainA, 1, &prim, nullptr), 1);
      EXPECT_EQ(prim, nullptr);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "Трябва да направите текущия слой видим и избираем");
      EXPECT_EQ(boxes[0].caption, "Внимание!");
      EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONINFORMATION);
      // Set back before the second pick, which must now find the chain, and before the next flag
      // is tried.
      item->*flag = 1;
      boxes.clear();
      EXPECT_EQ(pick(layer, &onChainA, 1, &prim, nullptr), 0);
      EXPECT_EQ(prim, layer->Get_CH());
      EXPECT_TRUE(boxes.empty());
    }
  }
}

}  // namespace edit_commands_test
