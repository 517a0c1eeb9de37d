// The program's start: the checks before the main window, in process with scripted answers, and
// the program itself started on a configuration that reads and on prepared folders that do not.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/application/app_startup.h"
#include "app/core/base/config/config.h"
#include "app/core/base/helpers/program_paths.h"
#include "scratch_folder.h"
#include "utils/message_box.h"

namespace fs = std::filesystem;

class StartUpTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string&, int) {
      messages_.push_back(text);
      return answer_;
    });
  }
  void TearDown() override {
    MessageBoxes::SetPresenter(previous_);
    ScratchFolderTest::TearDown();
  }
  int answer_ = MessageBoxes::IDYES;
  std::vector<std::string> messages_;
  MessageBoxes::Presenter previous_;
};

TEST_F(StartUpTest, ExitPathsOfTheChecks) {
  const std::string question = "Грешка при зареждане на конфигурационните данни.";
  struct Case {
    const char* what;
    bool goodConfig;
    int answer;
    bool scratchIsFile;
    bool runs;
    const char* message;
  };
  const Case cases[] = {
      {"configuration reads", true, MessageBoxes::IDYES, false, true, nullptr},
      {"defaults taken", false, MessageBoxes::IDYES, false, true, "Грешка при зареждане"},
      {"defaults refused", false, MessageBoxes::IDNO, false, false, "Грешка при зареждане"},
      {"no scratch folder", true, MessageBoxes::IDYES, true, false, "Грешка при създаване на директория за временни"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    answer_ = c.answer;
    fs::remove_all(dir_ / "program");
    fs::create_directories(dir_ / "program");
    {
      CConfig written(dir_ / "program");
      written.SetDefaults();
      if (c.goodConfig) {
        ASSERT_TRUE(written.Save());
      }
    }
    if (!c.goodConfig) std::ofstream(dir_ / "program" / CConfig::kFileName) << "Paths { MinDx = ";
    const fs::path scratch = dir_ / "tmp" / "Trv2003";
    fs::remove_all(dir_ / "tmp");
    if (c.scratchIsFile)
      std::ofstream(dir_ / "tmp") << "x";
    else
      fs::create_directories(dir_ / "tmp");  // the temporary folder exists; the scratch folder is made in it
    CConfig config(dir_ / "program");
    EXPECT_EQ(PrepareStartUp(config, scratch), c.runs);
    if (c.message) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    } else {
      EXPECT_TRUE(messages_.empty());
    }
    if (c.runs) {
      EXPECT_TRUE(fs::is_directory(scratch));
    }
    fs::remove_all(dir_ / "tmp");
  }
}

TEST_F(StartUpTest, AtTheFirstStartNoWritesNothingAndYesWritesTheDefaults) {
  const fs::path program = dir_ / "program";
  const fs::path file = program / CConfig::kFileName;
  fs::create_directories(program);
  fs::create_directories(dir_ / "tmp");
  answer_ = MessageBoxes::IDNO;
  {
    CConfig config(program);
    EXPECT_FALSE(PrepareStartUp(config, dir_ / "tmp" / "Trv2003"));
  }
  EXPECT_FALSE(fs::exists(file)) << "the program ends and leaves no configuration behind";
  answer_ = MessageBoxes::IDYES;
  {
    CConfig config(program);
    EXPECT_TRUE(PrepareStartUp(config, dir_ / "tmp" / "Trv2003"));
  }
  CConfig written(program);
  ASSERT_TRUE(written.Load());
  // What the program writes goes to the user's home, not beside the program.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(written.ReportsPath, ((home && *home ? fs::path(home) : program) / "TarvixReports").string() + "/");
  EXPECT_FALSE(written.MapsRootPath.empty());
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(StartUpTest, TheProgramStartsAndEndsWritingItsConfiguration) {
  const fs::path program = ExecutableFolder() / "trv2004";
  ASSERT_TRUE(fs::exists(program));
  const fs::path file = ExecutableFolder() / CConfig::kFileName;
  const std::string kept = fs::exists(file) ? ReadBytes(file) : std::string();
  const bool existed = fs::exists(file);
  {
    CConfig config(ExecutableFolder());
    config.SetDefaults();
    config.MapsRootPath = dir_.string() + "/";
    ASSERT_TRUE(config.Save());
  }
  const auto before = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, before);
  // LC_ALL, which would else win over the dates Qt is given, as a user may have it set.
  const std::string command = "TMPDIR=" + dir_.string() + " LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen LD_PRELOAD=" +
                              (ExecutableFolder() / "libscripted_answers.so").string() +
                              " ASAN_OPTIONS=verify_asan_link_order=0 " + program.string() + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) output += buffer;
  const int status = ::pclose(out);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(output.find("main window: Тарвик 2004"), std::string::npos) << output;
  // The window system adds nothing to the caption, the icon is the program's, and Qt's own dialogs
  // speak Bulgarian and write their dates so, while numbers keep the decimal point.
  EXPECT_NE(output.find("title shown: Тарвик 2004\n"), std::string::npos) << output;
  EXPECT_NE(output.find("window icon: the program's\n"), std::string::npos) << output;
  EXPECT_NE(output.find("native dialogs: no\n"), std::string::npos) << output;
  EXPECT_NE(output.find("file dialog: Преглед на:\n"), std::string::npos) << output;
  EXPECT_NE(output.find("date: понеделник, 5 януари 2026 г., in the file dialog: 5 януари 2026\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("number: 1200.5\n"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_directory(dir_)) << "the temporary folder stays";
  EXPECT_FALSE(fs::exists(dir_ / "Trv2003")) << "the scratch folder goes with the main window";
  EXPECT_GT(fs::last_write_time(file), before) << "written at the end although nothing changed";
  if (existed)
    std::ofstream(file, std::ios::binary) << kept;
  else
    fs::remove(file);
}

// The program's own process, copied into a program folder of the test so that its configuration
// there is the test's, with a temporary folder as each case prepares it. The user is the scripted
// one of libscripted_answers.so, which writes every box to the output.
using ProgramStartTest = ScratchFolderTest;

TEST_F(ProgramStartTest, EachEndHasItsExitCodeAndMessage) {
  constexpr int kTimeoutMs = 120000;
  enum class Temp { Usable, HoldsScratchFile, Missing, IsFile };
  struct Case {
    const char* what;
    bool goodConfig;
    const char* answer;
    Temp temp;
    int exitCode;
    const char* message;
    bool namesScratchFolder;
  };
  const char* const windowUp = "main window: Тарвик 2004";
  const char* const question = "Грешка при зареждане на конфигурационните данни.";
  const char* const noScratch = "Грешка при създаване на директория за временни файлове: ";
  const Case cases[] = {
      {"normal", true, "yes", Temp::Usable, EXIT_SUCCESS, windowUp, false},
      {"defaults taken", false, "yes", Temp::Usable, EXIT_SUCCESS, question, false},
      {"defaults refused", false, "no", Temp::Usable, EXIT_FAILURE, question, false},
      {"scratch folder cannot be made", true, "yes", Temp::HoldsScratchFile, EXIT_FAILURE, noScratch, true},
      {"temporary folder missing", true, "yes", Temp::Missing, EXIT_FAILURE, noScratch, true},
      {"temporary folder is a file", true, "yes", Temp::IsFile, EXIT_FAILURE, noScratch, true},
  };
  const fs::path programFolder = dir_ / "program";
  fs::create_directories(programFolder);
  fs::copy_file(ExecutableFolder() / "trv2004", programFolder / "trv2004");
  const fs::path temp = dir_ / "tmp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(programFolder / CConfig::kFileName);
    if (c.goodConfig) {
      CConfig written(programFolder);
      written.SetDefaults();
      ASSERT_TRUE(written.Save());
    } else {
      std::ofstream(programFolder / CConfig::kFileName) << "Paths { MinDx = ";
    }
    fs::remove_all(temp);
    if (c.temp == Temp::Usable || c.temp == Temp::HoldsScratchFile) fs::create_directories(temp);
    if (c.temp == Temp::HoldsScratchFile) std::ofstream(temp / "Trv2003") << "x";
    if (c.temp == Temp::IsFile) std::ofstream(temp) << "x";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString(dir_.string()));
    environment.insert("TMPDIR", QString::fromStdString(temp.string()));
    environment.insert("TRV_TEST_ANSWER", c.answer);
    // The copy finds the libraries, Vemra50 among them, where the build put them.
    environment.insert("LD_LIBRARY_PATH", QString::fromStdString(ExecutableFolder().string()));
    environment.insert("LD_PRELOAD", QString::fromStdString((ExecutableFolder() / "libscripted_answers.so").string()));
    // A sanitizer build wants its runtime first of all libraries; the scripted user comes before it.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromStdString((programFolder / "trv2004").string()), {});
    ASSERT_TRUE(program.waitForStarted(kTimeoutMs));
    if (!program.waitForFinished(kTimeoutMs)) {
      program.kill();
      program.waitForFinished();
      FAIL() << "the program did not end";
    }
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), c.exitCode) << output;
    const std::string message =
        std::string(c.message) + (c.namesScratchFolder ? (temp / "Trv2003").string() : std::string());
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_EQ(output.find(windowUp) != std::string::npos, c.exitCode == EXIT_SUCCESS) << output;
    if (c.temp == Temp::Missing) {
      EXPECT_FALSE(fs::exists(temp)) << "the temporary folder itself is never made";
    }
    if (c.temp == Temp::HoldsScratchFile) {
      EXPECT_TRUE(fs::is_regular_file(temp / "Trv2003")) << "another's file stays";
    }
  }
}
