// Every numbered error of the engine reaches the user with its own text: raised, its message is
// the text of its number, never empty nor the fallback of a number no table knows. The user's stop
// handed on by its code is raised as a stop, which the callers end quietly.
#include "shapecore/engine_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "layerstore/layer_errors.h"
#include "utils/error_codes.h"
#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "utils/pulse.h"

namespace engine_errors_test {

TEST(EngineErrorsTest, EveryCodeIsRaisedWithItsText) {
  using namespace engine_error;
  for (const int code : {kMissingRecord, kChainCollapsed, kNotApplicable, kFailed, kPartlyDone,
                         kDuplicateLine, kNodeLacksChain, kChainLacksPolygon, kNeedFreeNode,
                         kRingTooLong, kNotFormed, kSystem, kBadNomenclature}) {
    SCOPED_TRACE(code);
    std::string text;
    ASSERT_TRUE(Nxerrors::LoadResStr(code, text));
    EXPECT_FALSE(text.empty());
    try {
      Throw(code);
    } catch (const Exception& e) {
      EXPECT_EQ(code, e.HelpContext());
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
}

TEST(EngineErrorsTest, TheUsersStopIsRaisedAsAStopByTheEngineAndTheLayers) {
  const struct Case {
    int code;
    bool stop;
  } cases[] = {{Errors::kUserBreakCode, true},
               {engine_error::kMissingRecord, false},
               {layer_error::kNoSession, false}};
  const std::pair<const char*, void (*)(int)> raisers[] = {{"engine", engine_error::Throw},
                                                           {"layers", layer_error::Throw}};
  for (const auto& [name, raise] : raisers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.code));
      bool stopped = false;
      try {
        try {
          raise(c.code);
        } catch (const EUserBreak& e) {
          stopped = true;
          EXPECT_EQ(Errors::kUserBreakCode, e.HelpContext()) << "still told apart by its code";
        }
      } catch (const Exception& e) {
        EXPECT_EQ(c.code, e.HelpContext());
      }
      EXPECT_EQ(c.stop, stopped);
    }
  }
}

}  // namespace engine_errors_test
