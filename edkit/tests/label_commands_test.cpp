// The label commands: the labels of a picked primitive made anew or refreshed, and those of every
// primitive in a window, each pick or window one undo step drawn at once, windows clipped to the
// redaction, the engine's codes and exceptions shown.
#include "edkit/topology_commands.h"

#include <algorithm>
#include <map>

#include "edit_fixture.h"
#include "edkit/edit_commands.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/engine_errors.h"
#include "shapecore/labels.h"
#include "utils/pulse.h"

namespace label_commands_test {

using namespace edit_test;

const std::string kFailedText = "Операцията не може да се изпълни !";

// The chains of class 1 have label 1 of this type; the other kinds have no class at all.
constexpr int kChainClass = 1;
// Also the key under which the tests keep the word of the label text.
constexpr int kLabelType = 10;
constexpr int kFirstLabelOnly = 0b1;

// One label as the commands leave it: whose it is and what it reads; its Info tells a label
// refreshed in place from one made anew.
struct TLabel {
  int owner;
  std::string text;
  int info = 0;
  // Leaves info out, so labels made anew equal old ones with the same owner and text; tests that
  // care compare the Infos separately.
  bool operator==(const TLabel& o) const { return owner == o.owner && text == o.text; }
};

void SortByOwner(std::vector<TLabel>& labels) {
  // Stable, so several labels of one owner keep the order in which they were read.
  std::stable_sort(labels.begin(), labels.end(), [](const TLabel& x, const TLabel& y) { return x.owner < y.owner; });
}

std::vector<int> Infos(const std::vector<TLabel>& labels) {
  std::vector<int> infos;
  for (const TLabel& l : labels) infos.push_back(l.info);
  return infos;
}

// The layer's progress receiver asking to stop at the first progress message.
class TStopAtOnce : public TPulseReceiver {
public:
  // Messages without an info or of another state pass untouched; the request is made by setting
  // Stop, not by the returned value.
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    if (info && state == psProgress) info->Stop = 1;
    return 0;
  }
};

class LabelCommands : public EditFixture {
public:
  void SetUp() override {
    EditFixture::SetUp();
    TUserObjects* uo = layer->Get_UO();
    // The first row gives the chains' class a mask with only bit 0 set, so label 1 alone is made.
    // The second, filed under kind 0 and the index built from kind 1 and class 1, carries the
    // label's type in the same mask field.
    AddClass(*uo, 1, kChainClass, 0, kFirstLabelOnly);
    AddClass(*uo, 0, LB_InternalInd(1, 1), 0, kLabelType);
    // Called by the engine for each label text. It reads words at that moment, so a test changes
    // what the next command writes just by changing the map.
    map_->OnGenLBString = [this](TPrimitive* owner, unsigned char type, TUPoint&, unsigned&, unsigned char&, double&,
                                 unsigned char&, std::string& text) {
      const std::string& word = words[type];
      // Gives, for example, "име 7" for the owner with Info 7. An empty word must give a wholly
      // empty text, without the space and number, since that is how a test asks for a label with
      // no text.
      text = word.empty() ? word : word + " " + std::to_string(owner->Get_Info());
    };
  }

  // The labels of every chain with the current words, committed.
  void LabelledChains() {
    // Committed, so that making these labels leaves no undo step in front of the one a test
    // checks, and done over the whole layer because one of the chains lies outside the commands'
    // redaction.
    Committed([this] {
      TPrimitiveCH* ch = layer->Get_CH();
      for (int info : {made.a, made.b, made.c, made.d, made.ring, made.outside}) {
        // GenerateLBs works on the current record, which this call sets.
        ASSERT_TRUE(ch->FindRecord(info));
        ASSERT_EQ(GenerateLBs(ch), 0);
      }
    });
  }

  std::vector<TLabel> Labels() {
    auto* lb = static_cast<TPrimitiveTX*>(layer->Get_Prim(prim_kind::Label));
    std::vector<TLabel> labels;
    // The window is far larger than the map, so labels outside the redaction are read as well.
    for (bool hit = lb->FindFirst({-1000, -1000, 1000, 1000}, 0, nullptr); hit; hit = lb->FindNext())
      labels.push_back({lb->Get_ConObjInfo(), lb->Get_Text(), lb->Get_Info()});
    SortByOwner(labels);
    return labels;
  }

  // The labels that the handler's current words give the chains.
  std::vector<TLabel> Expected(std::vector<int> owners) {
    // Sorted like the result of Labels(), so the two can be compared element by element whatever
    // order the caller names the owners in.
    std::sort(owners.begin(), owners.end());
    std::vector<TLabel> labels;
    for (int owner : owners) labels.push_back({owner, words[kLabelType] + " " + std::to_string(owner)});
    return labels;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const TShownBox& b : boxes) texts.push_back(b.text);
    return texts;
  }

  // The word at the start of each test; a test replaces it to tell texts written later from those
  // already there.
  std::map<int, std::string> words{{kLabelType, "име"}};

private:
  static void AddClass(TUserObjects& uo, int kind, int userIndex, int view, int mask) {
    // A new record is opened, its fields are filled and Post stores it; a field set after Post
    // would not be part of the row.
    uo.Insert();
    uo.Set_PrimitiveType(kind);
    uo.Set_UserIndex(userIndex);
    uo.Set_ViewIndex(view);
    uo.Set_Code("");
    uo.Set_LabelsMask(mask);
    uo.Set_Name("клас");
    uo.Post(false);
  }
};

using TCommand = void (*)(TPanelWst*, TLayer*, QMenu*);

TEST_F(LabelCommands, EachPickedPrimitiveGetsItsLabelsAsOneUndoStepDrawnAtOnce) {
  const auto before = Stored();
  // Both picks belong to one run of the command, yet each must be an undo step of its own: the
  // first undo below removes only the label of d.
  ClickAt(30, 20);   // chain a
  ClickAt(100, 60);  // chain d
  EscapeKey();
  E_GenLBs(&canvas, layer, nullptr);
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Labels(), Expected({made.a, made.d}));
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Labels(), Expected({made.a}));
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(LabelCommands, PickedCommandsChangeNothingOnAMissACancelOrAFault) {
  LabelledChains();
  // The symbol has no class: making its labels is refused by an exception.
  std::string refused;
  try {
    // Lets the engine build the message for this code, so the test compares with the real text and
    // does not repeat it.
    engine_error::Throw(engine_error::kMissingRecord);
  } catch (const std::exception& e) {
    refused = e.what();
  }
  // The last script queues a click after the one that fails. As the exception ends the command,
  // that click is never taken and stays in the queue, hence the 1.
  struct Case {
    const char* what;
    TCommand command;
    std::function<void(LabelCommands&)> script;
    std::vector<std::string> messages;
    // Clicks of the script that the command never asked for: it ended.
    std::size_t unused;
  } cases[] = {
      {"made anew, a miss",
       &E_GenLBs,
       [](LabelCommands& t) {
         t.ClickAt(100, 130);
         t.EscapeKey();
       },
       {},
       0},
      {"refreshed, a miss",
       &E_UpdateLBs,
       [](LabelCommands& t) {
         t.ClickAt(100, 130);
         t.EscapeKey();
       },
       {},
       0},
      {"made anew, cancelled", &E_GenLBs, [](LabelCommands& t) { t.EscapeKey(); }, {}, 0},
      {"refreshed, cancelled", &E_UpdateLBs, [](LabelCommands& t) { t.EscapeKey(); }, {}, 0},
      {"made anew, an exception ends it",
       &E_GenLBs,
       [](LabelCommands& t) {
         t.ClickAt(kSymbolAt.x, kSymbolAt.y);
         t.ClickAt(30, 20);
       },
       {refused},
       1},
  };
  const auto before = Stored();
  // Changed after the snapshot, so any label rewritten by mistake would read differently from the
  // stored one.
  words[kLabelType] = "ново";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    c.script(*this);
    c.command(&canvas, layer, nullptr);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(steps_.size(), c.unused);
    // Drops the click left over, which would otherwise be played into the next command.
    steps_.clear();
    EXPECT_EQ(Texts(), c.messages);
    for (const TShownBox& b : boxes) EXPECT_EQ(b.caption, "Внимание");
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(StaleCount(), 0);
  }
}

TEST_F(LabelCommands, ARefreshRewritesOnlyTheTextsOfThePickedPrimitive) {
  LabelledChains();
  // Kept with their Infos, to prove below that the refresh changed the text of the same records.
  const std::vector<TLabel> old = Labels();
  const auto before = Stored();
  words[kLabelType] = "ново";
  ClickAt(30, 20);
  EscapeKey();
  E_UpdateLBs(&canvas, layer, nullptr);
  EXPECT_FALSE(stalled);
  EXPECT_TRUE(boxes.empty());
  std::vector<TLabel> expected = old;
  for (TLabel& l : expected)
    if (l.owner == made.a) l.text = "ново " + std::to_string(made.a);
  EXPECT_EQ(Labels(), expected);
  // Equal Infos mean that the labels were rewritten in place; labels deleted and made again would
  // have new ones.
  EXPECT_EQ(Infos(Labels()), Infos(old));
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

TEST_F(LabelCommands, AnOwnerWhoseLabelsGetNoTextLosesThemWithTheCodeShownAndDrawn) {
  LabelledChains();
  const auto before = Stored();
  // From here on the handler returns an empty text, so chain a cannot get a label.
  words[kLabelType] = "";
  ClickAt(30, 20);
  EscapeKey();
  E_GenLBs(&canvas, layer, nullptr);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(Texts(), std::vector<std::string>{kFailedText});
  EXPECT_EQ(boxes[0].flags, MessageBoxes::MB_ICONERROR);
  const std::vector<TLabel> left = Labels();
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [&](const TLabel& l) { return l.owner == made.a; }));
  // Six chains were labelled and only a lost its label. The loss stays in the layer although a
  // failure is shown, and the undo below takes it back.
  EXPECT_EQ(left.size(), 5u);
  EXPECT_EQ(StaleCount(), 0);
  E_Undo(&canvas, layer);
  EXPECT_EQ(Stored(), before);
}

using TWindowCommand = void (*)(TPanelWst*, TLayer*);

TEST_F(LabelCommands, WindowCommandsLabelWhatLiesInsideTheClippedWindowAsOneUndoStep) {
  struct Window {
    const char* what;
    TUPoint from, to;
    // The chains whose labels read the new words afterwards; none: nothing changed.
    std::vector<int> changed;
    std::vector<std::string> messages;
  };
  // The first window holds only a: b goes up to y = 60 and c out to x = 130. The second is cut at
  // x = 160, which leaves all chains but the one outside. The third starts beyond the redaction.
  const std::vector<Window> windows = {
      {"inside", {10, 10}, {90, 30}, {made.a}, {}},
      {"partly outside", {10, 10}, {199, 140}, {made.a, made.b, made.c, made.d, made.ring}, {}},
      {"wholly outside", {165, 10}, {199, 140}, {}, {kOutsideText}},
  };
  // A chain that reaches out of the redaction gets no labels, though it lies wholly in a window.
  int across = 0;
  // Runs from x = 150 to 170 and so crosses the edge at 160. It never has a label, so one given to
  // it by mistake would be an extra entry in the comparison.
  Committed([&] { across = Line({{150, 130}, {170, 130}}); });
  ASSERT_NE(across, 0);
  // The order matters: the first command starts on a layer without labels, and its undo returns to
  // that state before the next window. Labels are laid down only for the second command.
  for (TWindowCommand command : {&E_QuadGenLBs, &E_QuadUpdateLBs}) {
    const bool generating = command == &E_QuadGenLBs;
    for (const Window& w : windows) {
      SCOPED_TRACE(std::string(generating ? "made anew, " : "refreshed, ") + w.what);
      words[kLabelType] = "старо";
      // Done again for each window, so every refresh starts from committed labels with the old
      // word.
      if (!generating) LabelledChains();
      const std::vector<TLabel> old = Labels();
      const auto before = Stored();
      words[kLabelType] = "ново";
      boxes.clear();
      ClickAt(w.from.x, w.from.y);
      ClickAt(w.to.x, w.to.y);
      command(&canvas, layer);
      EXPECT_FALSE(stalled);
      EXPECT_EQ(Texts(), w.messages);
      // The chains in the window read the new word and all other labels are taken over as they
      // were, which catches a command that touches too much.
      std::vector<TLabel> expected = Expected(w.changed);
      for (const TLabel& l : old)
        if (std::find(w.changed.begin(), w.changed.end(), l.owner) == w.changed.end()) expected.push_back(l);
      SortByOwner(expected);
      EXPECT_EQ(Labels(), expected);
      // Labels made anew may get other Infos, so only a refresh is held to the old ones.
      if (!generating) {
        EXPECT_EQ(Infos(Labels()), Infos(old));
      }
      EXPECT_EQ(StaleCount(), 0);
      if (w.changed.empty()) {
        EXPECT_EQ(Stored(), before);
        // A window that changed nothing has left no step, so there is nothing of its own to undo.
        continue;
      }
      E_Undo(&canvas, layer);
      EXPECT_EQ(Stored(), before);
    }
  }
}

TEST_F(LabelCommands, WindowCommandsChangeNothingWhenCancelledOrTheSweepFails) {
  LabelledChains();
  const auto before = Stored();
  words[kLabelType] = "ново";
  TStopAtOnce stop;
  for (TWindowCommand command : {&E_QuadGenLBs, &E_QuadUpdateLBs}) {
    SCOPED_TRACE(command == &E_QuadGenLBs ? "made anew" : "refreshed");
    boxes.clear();
    // Cancels at the first corner, before there is a window at all.
    EscapeKey();
    command(&canvas, layer);
    EXPECT_FALSE(stalled);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored(), before);

    // Set only for the second run and put back right after it, so that the checks and the next
    // command work without the stopping receiver, which is local to this test.
    TPulseReceiver* previous = layer->SetPulseHandle(&stop);
    // The window lies wholly inside the redaction, so the one message expected can come only from
    // the stopped sweep.
    ClickAt(10, 10);
    ClickAt(150, 140);
    command(&canvas, layer);
    layer->SetPulseHandle(previous);
    EXPECT_FALSE(stalled);
    EXPECT_EQ(Texts(), std::vector<std::string>{kFailedText});
    // A sweep that stops part of the way must leave no labels changed, unlike a picked owner whose
    // labels get no text.
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(StaleCount(), 0);
  }
}

}  // namespace label_commands_test
