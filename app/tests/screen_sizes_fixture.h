// The main window over the map of parcels at the two screen sizes surveyors work at, shown.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "parcels_map_fixture.h"

namespace program_test {

struct Screen {
  const char* name;
  int width, height;
};
inline constexpr Screen kScreens[] = {{"1920x1080", 1920, 1080}, {"1366x768", 1366, 768}};

// The test's name for a size: "1920_1080".
inline std::string ScreenName(const ::testing::TestParamInfo<Screen>& info) {
  return std::string(info.param.name).replace(4, 1, "_");
}

class AtScreenSize : public ParcelsMapTest, public ::testing::WithParamInterface<Screen> {
protected:
  void SetUp() override {
    ParcelsMapTest::SetUp();
    window_->resize(GetParam().width, GetParam().height);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // The main window active over the map of that many parcels, open with its view and drawn.
  void OpenActiveParcelsMap(int parcels) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    OpenParcelsMap(parcels);
    widget_test::RunUntilQuiet();
  }
};

}  // namespace program_test
