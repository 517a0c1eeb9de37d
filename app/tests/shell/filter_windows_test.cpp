// The main window's filter actions reach the display-filter dialogs through the registry: the editor
// bound to the map, its answer the main window's, and the list of the map's named filters.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "app/gui/shell/filter_windows.h"
#include "app/gui/shell/shell_windows.h"
#include "edkit/dialogs/filters_dlg.h"
#include "edkit/dialogs/filters_edit_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"
#include "layerstore/map.h"
#include "platform/db/database.h"
#include "scratch_folder.h"

namespace filter_windows_test {

// The widget tests' one application object.
struct TheApp : QtAppTest {
  using QtAppTest::SetUpTestSuite;
};

class FilterWindowsTest : public ScratchFolderTest {
protected:
  static void SetUpTestSuite() { TheApp::SetUpTestSuite(); }
  void SetUp() override {
    ScratchFolderTest::SetUp();
    folder_ = dir_.string() + "/";
    TMap::CreateTables(folder_);
    map_.Open(folder_, 0);
    RegisterFilterWindows(windows_);
  }
  void TearDown() override {
    map_.Close();
    db::Database::open(folder_)->disconnect();
    ScratchFolderTest::TearDown();
  }
  std::string folder_;
  TMap map_;
  ShellWindows windows_;
};

TEST_F(FilterWindowsTest, TheEditorAnswersWhetherItWasConfirmed) {
  for (const bool confirm : {true, false}) {
    TMap* bound = nullptr;
    whenModal<TFiltersEditDlg>([&bound, confirm](TFiltersEditDlg* editor) {
      bound = editor->Map;
      (confirm ? editor->btnOK : editor->btnCancel)->click();
    });
    const std::optional<bool> answer =
        windows_.Open(Windows::kFilterEditor, static_cast<QWidget*>(nullptr), map_, std::string());
    EXPECT_EQ(bound, &map_);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, confirm);
  }
}

TEST_F(FilterWindowsTest, TheListShowsTheMapsFilters) {
  map_.UpdateFilter("Кадастър");
  QString second;
  whenModal<TFiltersDlg>([&second](TFiltersDlg* list) {
    second = list->lbxFilters->item(1)->text();
    list->btnOK->click();
  });
  EXPECT_TRUE(windows_.Open(Windows::kFilterList, static_cast<QWidget*>(nullptr), map_));
  EXPECT_EQ(second, "Кадастър");
}

}  // namespace filter_windows_test
