// Every numbered error of the engine reaches the user with its own text: raised, its message is
// the text of its number, never empty nor the fallback of a number no table knows.
#include "shapecore/engine_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "utils/exception.h"
#include "utils/nx_errors.h"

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

}  // namespace engine_errors_test
