// A redaction ended from the main window's menu while the layer's information file fails at one
// write after another: every failure is told. One that came before the rows committed keeps the
// redaction open; one that came after (the release of the session's slot) says that the changes
// are saved and what failed, and the next redaction of the layer begins as usual.
#include <gtest/gtest.h>

#include <QAction>

#include <cerrno>
#include <string>

#include "app/core/document/map_document.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "layerstore/layer.h"
#include "platform/filefaults/file_faults.h"

namespace redaction_faults_test {

using shell_test::MainWindowTest;

class RedactionFaultsTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
  }
  void TearDown() override {
    file_faults::watch({});
    MainWindowTest::TearDown();
  }

  // A redaction begun from the menu (the view gives the window 0 to 100) with a small polygon placed
  // at the corner.
  TLayer& BeginWithPolygon(CMapDocument& map, double corner) {
    Act("acBeginRedaction")->trigger();
    TLayer& layer = *map.CurrentLayer;
    EXPECT_TRUE(layer.Get_InRedaction());
    EXPECT_NE(0, shell_test::PlacePolygon(layer, {corner, corner}, 2, 2, 1, 1));
    return layer;
  }
};

TEST_F(RedactionFaultsTest, EveryFailedWriteOfTheLayerFileAtTheEndIsToldAndAReleaseAfterTheCommitSaysTheRowsAreSaved) {
  const std::string folder = NewMap().Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  ASSERT_TRUE(window_->OpenMap(folder));
  CMapDocument& map = *manager_->Document;
  file_faults::Scope scope;
  file_faults::watch(folder);
  file_faults::setFilter([](const std::string& path) { return path.ends_with("/Layer.bin"); });

  BeginWithPolygon(map, 1);
  file_faults::reset();
  Act("acEndRedaction")->trigger();
  ASSERT_FALSE(map.CurrentLayer->Get_InRedaction());
  const std::pair<file_faults::Calls, int> kinds[] = {
      {file_faults::Calls::Writes, file_faults::count(file_faults::Calls::Writes)},
      {file_faults::Calls::Syncs, file_faults::count(file_faults::Calls::Syncs)}};

  const std::string released =
      "Промените в слоя са записани, но сесията на редакцията не е освободена: "
      "Грешка при запис на диска: файлът ";
  int kept = 0, refused = 0;
  double corner = 10;
  for (const auto& [kind, calls] : kinds) {
    ASSERT_GT(calls, 0);
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " of kind " +
                   std::to_string(static_cast<int>(kind)));
      ASSERT_LT(corner, 95) << "the polygons stay inside the window";
      TLayer& layer = BeginWithPolygon(map, corner);
      corner += 3;
      messages_.clear();
      file_faults::arm(kind, n, EIO, false);
      Act("acEndRedaction")->trigger();
      const bool fired = file_faults::fired();
      file_faults::disarm();
      if (!fired) {
        // A call of the clean run this one did not make (a width raised once).
        EXPECT_FALSE(layer.Get_InRedaction());
        EXPECT_TRUE(messages_.empty()) << messages_.front();
        continue;
      }
      ASSERT_EQ(1u, messages_.size());
      const std::string& told = messages_.front();
      EXPECT_NE(std::string::npos, told.find(folder)) << told;
      if (layer.Get_InRedaction()) {
        // Nothing committed: the user may save again or cancel.
        EXPECT_EQ(0u, told.rfind("Грешка при запис на редакция в слоя: ", 0)) << told;
        ++refused;
        Act("acCancelRedaction")->trigger();
        ASSERT_FALSE(layer.Get_InRedaction());
      } else {
        EXPECT_EQ(0u, told.rfind(released, 0)) << told;
        ++kept;
      }
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(refused, 0);
  // The slot left behind is freed by the next redaction, which ends without a word.
  BeginWithPolygon(map, 5);
  messages_.clear();
  Act("acEndRedaction")->trigger();
  EXPECT_FALSE(map.CurrentLayer->Get_InRedaction());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

}  // namespace redaction_faults_test
