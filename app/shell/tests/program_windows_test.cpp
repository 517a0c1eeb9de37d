// The shell's registry as the program fills it: every window slot has the program's opener, every
// command of the main window reaches its window, and the layer repair works from the maps dialog
// on a layer that a killed session left locked.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/application/main_actions.h"
#include "app/application/main_wnd.h"
#include "app/application/program_windows.h"
#include "app/shell/document/layer_kind_table.h"
#include "app/shell/document/map_document.h"
#include "app/shell/windows/map_info_dlg.h"
#include "app/shell/windows/maps_manage_dlg.h"
#include "app/shell/windows/shell_windows.h"
#include "app/views/base_map_view_wnd.h"
#include "edkit/repair/fix_layer_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/layer.h"
#include "main_wnd_fixture.h"
#include "platform/db/database.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace program_windows_test {

namespace fs = std::filesystem;

// The names of the slots that shell_windows.h declares, read from the header itself so that a slot
// added there is walked too.
std::set<std::string> DeclaredSlots() {
  std::ifstream header(TRV_SHELL_WINDOWS_HEADER);
  EXPECT_TRUE(header) << TRV_SHELL_WINDOWS_HEADER;
  std::stringstream text;
  text << header.rdbuf();
  const std::string source = text.str();
  const std::regex slot(R"((?:WindowSlot<[^;]*?>|CommandSlot)\s+k[A-Za-z]+\{\s*"([^"]+)\"\s*\})");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(source.begin(), source.end(), slot); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

class ProgramWindowsTest : public shell_test::ProgramMainWindowTest {};

TEST_F(ProgramWindowsTest, EverySlotOfTheRegistryHasTheProgramsOpener) {
  const std::set<std::string> declared = DeclaredSlots();
  ASSERT_GT(declared.size(), 20u) << "the slots are read from the header";
  const std::vector<std::string> names = windows_.Names();
  const std::set<std::string> registered(names.begin(), names.end());
  for (const std::string& name : declared) EXPECT_TRUE(registered.count(name)) << name << " has no opener";
  for (const std::string& name : registered) EXPECT_TRUE(declared.count(name)) << name << " is no slot";
}

TEST_F(ProgramWindowsTest, NoCommandOfTheMainWindowSaysItsWindowIsNotIncluded) {
  NewMap();
  window_->show();
  // Every dialog a command shows is cancelled as soon as it is up, and a pick on the map view that
  // a command waits for is given up, as the user does with Escape.
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
      return;
    }
    for (CDocViewBase* view : manager_->Views)
      if (auto* mapView = dynamic_cast<TBaseMapViewWnd*>(view); mapView && mapView->Panel && mapView->Panel->Locator)
        mapView->Panel->Locator->Stop();
  });
  canceller.start(5);
  // The commands that end the map or the program come last.
  const std::set<std::string> last = {"acCloseMap", "acNewMap", "acOpenMap", "acExitApp"};
  std::vector<std::string> order;
  for (const MainActionInfo& info : MainActions())
    if (!last.count(std::string(info.name))) order.emplace_back(info.name);
  for (const char* name : {"acCloseMap", "acNewMap", "acOpenMap", "acExitApp"}) order.emplace_back(name);
  for (const std::string& name : order) {
    SCOPED_TRACE(name);
    messages_.clear();
    answers_.clear();
    window_->UpdateActions();
    QAction* action = Act(name.c_str());
    if (!action->isEnabled()) continue;
    action->trigger();
    // Windows that ask for their file once they are placed do so at the next events.
    QCoreApplication::processEvents();
    for (const std::string& m : messages_) EXPECT_EQ(m.find("още не е включен"), std::string::npos) << m;
  }
}

// A workstation that opened the cadastre layer, began a redaction over the area and added a line,
// and was killed: its reservation and working rows stay in the layer folder.
void KilledSession(const std::string& folder, const TUWindow& area) {
  db::Database::open(folder)->disconnect();
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      auto* layer = new TLayer(folder.c_str(), 0);  // never closed: the process dies
      layer->BeginRedaction(TLayer::WindToQuad(area), "");
      shell_test::PlaceLine(*layer, {area.XMin + 1, area.YMin + 1}, {area.XMax - 1, area.YMax - 1});
      code = 0;
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session was left behind";
}

TEST_F(ProgramWindowsTest, ALayerLockedByAKilledSessionIsRepairedFromTheMapsDialog) {
  CMapDocument& map = NewMap("Поправка", 44238);
  const std::string path = map.Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  KilledSession(path + "000/", {100, 100, 300, 300});

  // Before the repair the area stays reserved for the dead session.
  ASSERT_TRUE(window_->OpenMap(path));
  EXPECT_FALSE(manager_->Document->BeginRedaction({150, 150, 250, 250}));
  ASSERT_TRUE(manager_->CloseDocument(true));
  messages_.clear();

  // "Отвори..." > "За избраната карта..." > "Поправка на БД..." > all clients > "Поправка".
  int listedBefore = -1, listedAfter = -1;
  bool repaired = false;
  whenModal<TMapsManageDlg>([&](TMapsManageDlg* maps) {
    auto* list = maps->findChild<QTableWidget*>("MapsGrid");
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->rowCount(); ++row)
      if (QTableWidgetItem* name = list->item(row, MapsViewSettings::kNameColumn); name && name->text() == "Поправка")
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(name).center());
    whenModal<TMapInfoDlg>([&](TMapInfoDlg* info) {
      whenModal<TFixLayerDlg>([&](TFixLayerDlg* fix) {
        listedBefore = fix->LayerClients->count();
        answers_ = {MessageBoxes::IDYES};
        QTest::mouseClick(fix->RepairAll, Qt::LeftButton);
        EXPECT_TRUE(fix->DoRepairs->isEnabled());
        QTest::mouseClick(fix->DoRepairs, Qt::LeftButton);
        listedAfter = fix->LayerClients->count();
        repaired = true;
        QTest::mouseClick(fix->CloseBtn, Qt::LeftButton);
      });
      QTest::mouseClick(info->findChild<QPushButton*>("bnRepairDB"), Qt::LeftButton);
      info->reject();
    });
    maps->findChild<QAction*>("acMapInfo")->trigger();
    maps->reject();
  });
  window_->Action("acOpenMap")->trigger();
  ASSERT_TRUE(repaired) << testing::PrintToString(messages_);
  EXPECT_EQ(listedBefore, 1) << "the dead workstation is listed";
  EXPECT_EQ(listedAfter, 0);
  EXPECT_TRUE(std::count(messages_.begin(), messages_.end(), "Поправката завършена успешно.") == 1)
      << testing::PrintToString(messages_);

  // Now the area is free and the dead session's line is gone.
  ASSERT_TRUE(window_->OpenMap(path));
  EXPECT_TRUE(manager_->Document->BeginRedaction({150, 150, 250, 250})) << testing::PrintToString(messages_);
}

}  // namespace program_windows_test
