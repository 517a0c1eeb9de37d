// The program's start: the checks before the main window, in process with scripted answers, and
// the program itself started on a configuration that reads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/shell/application/app_startup.h"
#include "app/shell/config/config.h"
#include "app/shell/helpers/program_paths.h"
#include "scratch_folder.h"
#include "utils/message_box.h"

namespace fs = std::filesystem;

// Checks the start in two ways. The first test calls PrepareStartUp on configurations written to
// the scratch directory, with a presenter that records each message in messages_ and returns
// answer_, which is set before the call. The second runs the executable as a child process, which
// this presenter can't reach, and judges it by its exit status, its output and the files it
// leaves.
class StartUpTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    // The presenter captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed.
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
      // A bad case saves nothing here; its broken file is written below instead.
      if (c.goodConfig) ASSERT_TRUE(written.Save());
    }
    // The text breaks off after the equals sign with the brace still open, so it can't be read as
    // a configuration.
    if (!c.goodConfig) std::ofstream(dir_ / "program" / CConfig::kFileName) << "Paths { MinDx = ";
    const fs::path scratch = dir_ / "tmp" / "Trv2003";
    fs::remove_all(dir_ / "tmp");
    // With a plain file named "tmp", the folder tmp/Trv2003 can't be created, even by a user whom
    // permissions wouldn't stop.
    if (c.scratchIsFile) std::ofstream(dir_ / "tmp") << "x";
    CConfig config(dir_ / "program");
    // For example, "defaults refused" has a broken file and the answer IDNO, so false is expected
    // along with exactly one message.
    EXPECT_EQ(PrepareStartUp(config, scratch), c.runs);
    if (c.message) {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    } else {
      EXPECT_TRUE(messages_.empty());
    }
    if (c.runs) EXPECT_TRUE(fs::is_directory(scratch));
    fs::remove_all(dir_ / "tmp");
  }
}

TEST_F(StartUpTest, TheProgramStartsAndEndsWritingItsConfiguration) {
  const fs::path program = ExecutableFolder() / "trv2004";
  ASSERT_TRUE(fs::exists(program));
  const fs::path file = ExecutableFolder() / CConfig::kFileName;
  // The configuration beside the executable may already be in use, so its bytes are kept and put
  // back at the end. The flag below tells an empty file from an absent one.
  const std::string kept = fs::exists(file) ? ReadBytes(file) : std::string();
  const bool existed = fs::exists(file);
  {
    CConfig config(ExecutableFolder());
    config.SetDefaults();
    config.MapsRootPath = dir_.string() + "/";
    ASSERT_TRUE(config.Save());
  }
  // Moves the file's time back an hour so that a rewrite shows even in a very short run. A file
  // saved at 12:00 is set to 11:00: rewritten, it is later than that; untouched, it is equal and
  // the check fails.
  const auto before = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, before);
  // TMPDIR brings the program's scratch folder under dir_, where it is checked below. The
  // offscreen platform needs no display, and the redirection is needed because popen reads
  // standard output only.
  const std::string command = "TMPDIR=" + dir_.string() + " QT_QPA_PLATFORM=offscreen " + program.string() + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) output += buffer;
  // Gives a wait status rather than the exit code, hence the macros below.
  const int status = ::pclose(out);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(output.find("главният прозорец на програмата още не е изграден"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_directory(dir_ / "Trv2003"));
  EXPECT_GT(fs::last_write_time(file), before) << "written at the end although nothing changed";
  if (existed)
    std::ofstream(file, std::ios::binary) << kept;
  else
    fs::remove(file);
}
