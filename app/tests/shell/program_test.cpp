// The program run in this process as its entry runs it, on the offscreen platform, with a program
// folder of its own: a user makes a map through "Нова..." and its attributes, closes it and opens it
// again through "Отвори..." and the maps dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/application/main_wnd.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/folders.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/maps_manage_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "utils/message_box.h"

namespace program_test {

namespace fs = std::filesystem;

class ProgramTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    static int argc = 1;
    static char name[] = "trv2004";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    program_ = dir_ / "program";
    const fs::path build = ExecutableFolder();
    ASSERT_GT(CopyFolder(build / "UO", program_ / "UO", "*"), 0) << "the templates are built beside the tests";
    for (const char* file : {"DisplayBundles.ini", "PrintBundles.ini"}) fs::copy_file(build / file, program_ / file);
    CConfig config(program_);
    config.SetDefaults();
    config.MapsRootPath = (dir_ / "maps").string() + "/";
    ASSERT_TRUE(config.Save());
    fs::create_directories(dir_ / "tmp");
    const char* temp = std::getenv("TMPDIR");
    savedTemp_ = temp ? temp : "";
    hadTemp_ = temp != nullptr;
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (hadTemp_) {
      ::setenv("TMPDIR", savedTemp_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    ScratchFolderTest::TearDown();
  }
  fs::path program_;
  std::string savedTemp_;
  bool hadTemp_ = false;
};

TEST_F(ProgramTest, AMapIsMadeClosedAndOpenedAgainThroughTheMainWindow) {
  // Every box the program shows is recorded and answered, so that none waits for a click.
  std::vector<std::string> shown;
  const auto previous = MessageBoxes::SetPresenter([&shown](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return MessageBoxes::IDOK;
  });
  std::string mapFolder;
  bool scriptRan = false;
  // A script that stops half-way must not leave the program running.
  constexpr int kScriptTimeoutMs = 120000;
  const int code = shell_test::RunProgramWithScript(program_, kScriptTimeoutMs, [&] {
    TMainWnd* window = shell_test::ShownMainWindow();
    ASSERT_NE(window, nullptr);
    scriptRan = true;
    EXPECT_EQ(window->windowTitle(), "Тарвик 2004");
    EXPECT_TRUE(window->isMaximized());
    // Shortcuts reach the active window only, as for a user who looks at it.
    auto pressOn = [window](Qt::Key key) {
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window));
      QTest::keyClick(window, key, Qt::ControlModifier);
    };

    whenModal<TMapPropsDlg>([](TMapPropsDlg* dialog) {
      typeText(dialog->findChild<QLineEdit*>("edMapName"), "Тестово");
      QTest::keyClicks(dialog->findChild<QLineEdit*>("edMapCode"), "68134");
      QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    pressOn(Qt::Key_N);
    ASSERT_NE(window->Document, nullptr);
    EXPECT_TRUE(window->Document->Opened());
    // The maximised map view of the map adds its own caption after the map's, as MDI frames do.
    EXPECT_TRUE(window->windowTitle().startsWith("Тарвик 2004 - Тестово (68134)"))
        << window->windowTitle().toStdString();
    mapFolder = window->Document->Path;
    EXPECT_TRUE(fs::exists(fs::path(mapFolder) / CMapDocAttributes::kFileName));
    EXPECT_EQ(fs::path(mapFolder).parent_path().parent_path(), dir_ / "maps");

    window->Action("acCloseMap")->trigger();
    EXPECT_EQ(window->Document, nullptr);
    EXPECT_EQ(window->windowTitle(), "Тарвик 2004");

    whenModal<TMapsManageDlg>([](TMapsManageDlg* dialog) {
      auto* grid = dialog->findChild<QTableWidget*>("MapsGrid");
      ASSERT_NE(grid, nullptr);
      ASSERT_GE(grid->rowCount(), 1);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                        grid->visualItemRect(grid->item(grid->rowCount() - 1, 1)).center());
      QTest::mouseClick(dialog->findChild<QPushButton*>("OpenBtn"), Qt::LeftButton);
    });
    pressOn(Qt::Key_O);
    ASSERT_NE(window->Document, nullptr);
    EXPECT_EQ(window->Document->Path, mapFolder);
    // The maximised map view of the map adds its own caption after the map's, as MDI frames do.
    EXPECT_TRUE(window->windowTitle().startsWith("Тарвик 2004 - Тестово (68134)"))
        << window->windowTitle().toStdString();
    window->close();
  });
  EXPECT_EQ(code, EXIT_SUCCESS);
  MessageBoxes::SetPresenter(previous);
  EXPECT_TRUE(scriptRan);
  for (const std::string& text : shown) ADD_FAILURE() << "the user was told: " << text;

  // The map is known to the configuration the program wrote at its end.
  CConfig written(program_);
  ASSERT_TRUE(written.Load());
  ASSERT_EQ(written.Maps.size(), 1u);
  EXPECT_EQ(written.Maps[0]->Name, "Тестово");
  EXPECT_EQ(written.Maps[0]->EKNM, 68134);
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "Trv2003")) << "the scratch folder goes with the main window";
}

}  // namespace program_test
