// The map archive and restore run from the main window's menu over a real map, and what a folder
// holds, for the tests of both runs.
#pragma once

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/document/map_document.h"
#include "app/gui/shell/archive_dlg.h"
#include "main_wnd_fixture.h"
#include "when_shown.h"

namespace shell_test {

// The files under the folder by their path in it, with their bytes.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(folder).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Starts the run of the dialog on the file; "Стоп" is clicked at the gauge's `stopAt`-th change,
// while the gauge shows the share done.
inline std::function<void(TArchiveDlg&)> RunOn(const std::filesystem::path& file, int stopAt = 0) {
  return [file, stopAt](TArchiveDlg& dialog) {
    dialog.edFile->setText(QString::fromStdString(file.string()));
    if (stopAt) {
      auto changes = std::make_shared<int>(0);
      QObject::connect(dialog.ProgressBar, &QProgressBar::valueChanged, &dialog, [&dialog, changes, stopAt] {
        if (++*changes != stopAt) return;
        EXPECT_TRUE(dialog.ProgressBar->text().endsWith('%')) << dialog.ProgressBar->text().toStdString();
        EXPECT_TRUE(dialog.Button1->isEnabled());
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      });
    }
    QTest::mouseClick(dialog.ImportBtn, Qt::LeftButton);
  };
}

// The main window with a new map open, and a folder for its archives.
class ArchiveTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterMapViews();
    mapFolder_ = NewMap("Архивна карта").Path;
    window_->SetDocument(manager_->Document.get(), true);
    archives_ = dir_ / "archives";
    std::filesystem::create_directories(archives_);
  }
  void Archive(const std::filesystem::path& file, int stopAt = 0) {
    answers_ = {MessageBoxes::IDYES};
    WhenShown<TArchiveDlg> run(RunOn(file, stopAt));
    window_->Action("acArchive")->trigger();
    EXPECT_TRUE(run.done);
  }
  void Restore(const std::filesystem::path& file, int stopAt = 0) {
    answers_.clear();
    WhenShown<TArchiveDlg> run(RunOn(file, stopAt));
    window_->Action("acArchiveNewMap")->trigger();
    EXPECT_TRUE(run.done);
  }
  // The map folder as a closed map leaves it.
  std::map<std::string, std::string> ClosedMap(const std::string& folder) {
    manager_->CloseDocument(true);
    return Contents(folder);
  }

  std::string mapFolder_;
  std::filesystem::path archives_;
};

}  // namespace shell_test
