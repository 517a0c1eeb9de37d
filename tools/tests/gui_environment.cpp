// Fonts and painting on images need a GUI application object: one for the whole test program.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace gui_environment {

class GuiEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "tools_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) app_ = new QGuiApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

private:
  QGuiApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace gui_environment
