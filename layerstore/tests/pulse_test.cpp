// Progress pulses: what a sweep sends to the receiver and how a stop request unwinds it.
#include <gtest/gtest.h>

#include "layer_fixture.h"
#include "layerstore/pulse.h"

namespace pulse_test {

using namespace layer_test;

// Tests the progress pulses of a sweep. InitPulseFunc sets the swept area, each PulseFunc call
// reports a window or a ready percentage, and EndPulseFunc closes the sweep and hands back the
// receiver's answer. Receiver logs what arrives as Message values and can ask for a stop, which
// the layer turns into EUserBreak.
struct Message {
  int state;
  bool hasRecord;
  int percent;
};

class Receiver : public TPulseReceiver {
public:
  std::intptr_t Pulse(TPulseInfo* info, int state) override {
    // The opening message has no record, so its percent is logged as 0; hasRecord tells that from
    // a real 0 percent.
    messages.push_back({state, info != nullptr, info ? info->Percent : 0});
    if (info && state == stopAt) info->Stop = 1;
    return 5;
  }
  std::vector<Message> messages;
  // The states sent are 0, 1 and 2, so -1 matches none and no stop is requested.
  int stopAt = -1;
};

class PulseTest : public LayerFixture {};

TEST_F(PulseTest, WithoutAReceiverNothingIsSentOrStopped) {
  layer_->InitPulseFunc(1, {0, 0, 10, 10}, 1);
  layer_->PulseFunc(TUWindow{5, 5, 6, 6});
  EXPECT_EQ(0, layer_->EndPulseFunc());
}

TEST_F(PulseTest, ThePercentageIsTheCellOfTheObject) {
  Receiver receiver;
  EXPECT_EQ(nullptr, layer_->SetPulseHandle(&receiver));
  layer_->InitPulseFunc(1, {100, 200, 199, 249}, 1);
  layer_->PulseFunc(TUWindow{150, 210, 151, 211});
  layer_->PulseFunc(TUWindow{50, 210, 51, 211});
  layer_->PulseFunc(33);
  EXPECT_EQ(5, layer_->EndPulseFunc());
  ASSERT_EQ(5u, receiver.messages.size());
  EXPECT_EQ(0, receiver.messages[0].state);
  EXPECT_FALSE(receiver.messages[0].hasRecord);
  EXPECT_EQ(50, receiver.messages[1].percent);   // 50 x 50 + 10 of 5000 cells
  // Column -50 gives -50 x 50 + 10 = -2490 of 5000 cells, which is -49.8, cut toward zero.
  EXPECT_EQ(-49, receiver.messages[2].percent);  // left of the start
  EXPECT_EQ(33, receiver.messages[3].percent);
  EXPECT_EQ(2, receiver.messages[4].state);
  EXPECT_EQ(100, receiver.messages[4].percent);
}

TEST_F(PulseTest, ModeZeroStartsLeftByTheLargestWidth) {
  layer_->BeginRedaction({0, 0, 1000, 1000}, "");
  AddChain(*layer_, {{10.5, 1}, {30.5, 1}});  // quad width 21
  Receiver receiver;
  layer_->SetPulseHandle(&receiver);
  layer_->InitPulseFunc(1, {100, 0, 199, 0}, 0);
  layer_->PulseFunc(TUWindow{79, 0, 80, 0});
  // Start x 79, one row: 121 columns.
  EXPECT_EQ(0, receiver.messages.back().percent);
  layer_->PulseFunc(TUWindow{199, 0, 200, 0});
  // 12000 / 121 is 99.17, cut to 99: the last column does not reach 100.
  EXPECT_EQ(120 * 100 / 121, receiver.messages.back().percent);
}

TEST_F(PulseTest, AStopRequestRaisesUserBreak) {
  Receiver receiver;
  layer_->SetPulseHandle(&receiver);
  layer_->InitPulseFunc(static_cast<unsigned>(-1), {0, 0, 10, 10}, 1);
  receiver.stopAt = 1;
  EXPECT_THROW(layer_->PulseFunc(50), EUserBreak);
  // The closing message is sent after the break too, and a stop request there also throws.
  receiver.stopAt = 2;
  EXPECT_THROW(layer_->EndPulseFunc(), EUserBreak);
}

}  // namespace pulse_test
