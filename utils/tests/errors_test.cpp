// Numbered errors: code parts, the texts found in any library's table and their fallbacks, the
// message boxes with their captions, the converter of library results, the exception log, tracing
// and the start-up check of the Vemra50 library.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "utils/assertion.h"
#include "utils/debug_trace.h"
#include "utils/errors.h"
#include "utils/message_box.h"
#include "utils/nx_errors.h"
#include "utils/string_tables.h"
#include "viewkit/viewkit_errors.h"

namespace errors_test {

// One recorded call of the presenter.
struct Shown {
  std::string text, caption;
  int flags;
};

// Records every box instead of showing it, and answers with a fixed button.
class BoxRecorder {
public:
  explicit BoxRecorder(int answer = MessageBoxes::IDOK) {
    // SetPresenter returns the presenter it replaces, which is kept for the destructor. The lambda
    // holds this, so the recorder must stay at its address while it is installed.
    previous_ = MessageBoxes::SetPresenter([this, answer](const std::string& t, const std::string& c, int f) {
      boxes.push_back({t, c, f});
      return answer;
    });
  }
  // Recorders that overlap must end in reverse order, or an outdated presenter would be put back.
  ~BoxRecorder() { MessageBoxes::SetPresenter(previous_); }
  // In the order shown.
  std::vector<Shown> boxes;

private:
  MessageBoxes::Presenter previous_;
};

// A table as another library registers it when it is loaded.
const stringtables::Table kOtherLibrary = {
    {0, "LAYERS (тестова библиотека)"},
    {12289, "Базата данни вероятно е повредена"},
    {24578, "Неуспешно рисуване"},
};

// gtest builds a new fixture for each test, so the table is registered before the body of every
// TEST_F below runs.
class NumberedErrors : public ::testing::Test {
protected:
  stringtables::Registration registration{kOtherLibrary};
};

// The high byte of the low sixteen bits is the module, the low byte the error: 0x3005 gives 0x30 =
// 48 and 5. In 0x13005 the bit above them is dropped.
TEST(NxErrorCode, ModuleAndErrorFromTheLowSixteenBits) {
  for (int code : {0x3005, 0x13005}) {
    const NxError e(code);
    EXPECT_EQ(e.Module(), 48);
    EXPECT_EQ(e.Error(), 5);
    EXPECT_EQ(e.RetVal(), 0x3005);
    EXPECT_EQ(e.HelpContext(), 0x3005);  // a boundary that reads the help context sees the code
  }
  // Each part is cut to eight bits before they are joined: 0x130 becomes 0x30 and 0x1FF becomes
  // 0xFF.
  const NxError parts(0x130, 0x1FF);
  EXPECT_EQ(parts.RetVal(), 0x30FF);
  NxError loaded(0x3005);
  // LoadMessage returns the error itself, so calls can be chained.
  EXPECT_EQ(loaded.LoadMessage().Message(), "Generic error: 0x3005 [Module: 48, Error: 5]");
}

TEST(NxErrorCode, CheckAndErrorRaise) {
  // Zero means success and raises nothing.
  EXPECT_NO_THROW(NxError::Check(0));
  try {
    NxError::Check(0x2005);
    FAIL();
  } catch (const NxError& e) {
    EXPECT_EQ(e.RetVal(), 0x2005);
    EXPECT_EQ(std::string(e.what()), "Generic error: 0x2005 [Module: 32, Error: 5]");
  }
  try {
    // A bare error number below 256 leaves the module byte at 0.
    Errors::Error(7);
    FAIL();
  } catch (const NxError& e) {
    EXPECT_EQ(e.Module(), 0);
    EXPECT_EQ(e.Error(), 7);
  }
}

// Zero is passed through. 40963 becomes a user break, 40964 a failed assertion, and an ordinary
// code such as 12293 (0x3005) a plain NxError that keeps it.
TEST(NxCall, TurnsLibraryResultsIntoExceptions) {
  EXPECT_EQ(Errors::Nx_Call(0), 0);
  try {
    Errors::Nx_Call(40963);
    FAIL();
  } catch (const NXEX_UserBreak& e) {
    EXPECT_EQ(e.RetVal(), 40963);
  }
  try {
    Errors::Nx_Call(40964);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "DLLs: Assert failed");
  }
  try {
    Errors::Nx_Call(12293);
    // The narrower type is caught first, so a user break could not slip through as an NxError.
    FAIL();
  } catch (const NXEX_UserBreak&) {
    FAIL() << "not a user break";
  } catch (const NxError& e) {
    EXPECT_EQ(e.RetVal(), 12293);
  }
}

TEST_F(NumberedErrors, MessagesComeFromTheOwningLibrarysTable) {
  // The text comes from the registered table, with the word for an error put before it; a code
  // found in no table gets the fatal-error text with its number.
  EXPECT_EQ(Nxerrors::NxErrorMsg(12289), "Грешка Базата данни вероятно е повредена");
  EXPECT_EQ(Nxerrors::NxErrorMsg(777), "Грешка Фатална грешка: 777");
  std::string text = "stale";
  // LoadResStr reports a missing text and leaves the string alone, while LoadResStrEx reports
  // nothing and empties it. The old value "stale" tells the two apart.
  EXPECT_FALSE(Nxerrors::LoadResStr(777, text));
  EXPECT_EQ(text, "stale");
  Nxerrors::LoadResStrEx(777, text);
  EXPECT_EQ(text, "");
  // The module name is the table's entry 0.
  EXPECT_EQ(stringtables::Find(24578)->moduleName, "LAYERS (тестова библиотека)");
}

// One table per library, as each registers its own when loaded; the ranges are disjoint. The
// drawing tools are linked into this program, so their real table answers for their codes.
TEST(ModuleTables, EachCodeIsFoundInItsOwnLibrarysTable) {
  const stringtables::Table layers = {{0, "LAYERS"}, {12288, "слой 0"}, {12305, "слой 17"}};
  const stringtables::Table math = {{0, "MATH"}, {16384, "геометрия 0"}, {16403, "геометрия 19"}};
  // The last code, 21180, is 82 * 256 + 188, so one library's codes can span several module bytes.
  // The owner is found through its table, not through the module number.
  const stringtables::Table engine = {{0, "ENGINE"}, {20489, "ядро първа"}, {21180, "ядро последна"}};
  stringtables::Registration r1(layers), r2(math), r3(engine);
  struct Case {
    int code;
    int module;
    const char* moduleName;  // null: no library has a text for it
    // Null here means that the wording is not compared.
    const char* text;
  } cases[] = {
      {4097, 16, "TOOLS", nullptr},        {4101, 16, "TOOLS", nullptr},           {12288, 48, "LAYERS", "слой 0"},
      {12305, 48, "LAYERS", "слой 17"},    {16384, 64, "MATH", "геометрия 0"},     {16403, 64, "MATH", "геометрия 19"},
      {20489, 80, "ENGINE", "ядро първа"}, {21180, 82, "ENGINE", "ядро последна"}, {8197, 32, "VIEWKIT", nullptr},
      {1025, 4, "VIEWKIT", nullptr},       {1281, 5, "VIEWKIT", nullptr},          {2561, 10, nullptr, nullptr},
      {40963, 160, nullptr, nullptr},      {12306, 48, nullptr, nullptr},
  };
  // 12306 lies one past the last code of LAYERS: its module is still 48, yet no table answers for
  // it and the fallback text is used.
  for (const Case& c : cases) {
    EXPECT_EQ(NxError(c.code).Module(), c.module) << c.code;
    const auto found = stringtables::Find(c.code);
    // A mismatch has to end the test here, as the lines below use both the found entry and the
    // expected name.
    ASSERT_EQ(found.has_value(), c.moduleName != nullptr) << c.code;
    if (!found) {
      EXPECT_EQ(Nxerrors::NxErrorMsg(c.code), "Грешка Фатална грешка: " + std::to_string(c.code));
      continue;
    }
    // rfind from position 0 tests for a prefix, so a name may go on after the expected word.
    EXPECT_EQ(found->moduleName.rfind(c.moduleName, 0), 0u) << c.code;
    if (c.text) {
      EXPECT_EQ(Nxerrors::NxErrorMsg(c.code), std::string("Грешка ") + c.text);
    }
  }
}

TEST(ViewkitTable, EveryViewkitCodeHasABulgarianText) {
  using namespace ViewkitErrors;
  // Some constants are whole codes; the serial and digitizer ones are error numbers that need
  // their module times 256 added.
  for (int code :
       {kBadBundleKind, kLocatorWithoutPanel, kCannotSaveDeviceState, kBadTransformationSize, kTransformationNotSet,
        kBadLineShapeFile, kLineShapesEmpty, kBadLineShapeIndex, kBadArguments, kSerialModule * 256 + kBadPacketSize,
        kSerialModule * 256 + kPortNotOpen, kDigitizerModule * 256 + kDriverOpen}) {
    const auto found = stringtables::Find(code);
    // ASSERT, because the entry is dereferenced next.
    ASSERT_TRUE(found) << code;
    EXPECT_EQ(found->moduleName.rfind("VIEWKIT", 0), 0u) << code;
    EXPECT_EQ(Nxerrors::NxErrorMsg(code), "Грешка " + found->text);
    // D0 and D1 are the UTF-8 lead bytes of the Bulgarian letters, so a text without either has
    // not been translated.
    EXPECT_NE(found->text.find_first_of("\xD0\xD1"), std::string::npos) << "no Cyrillic in " << found->text;
  }
}

// The limit counts characters, not bytes: 300 letters take 600 bytes, and the first 255 of them
// take 510. No letter is cut in half.
TEST(LongTexts, AreCutAtTwoHundredFiftyFiveCharacters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "ж";  // two bytes each
  const stringtables::Table table = {{0, "LONG"}, {999, text}};
  stringtables::Registration registration(table);
  std::string got;
  ASSERT_TRUE(Nxerrors::LoadResStr(999, got));
  EXPECT_EQ(got.size(), 255u * 2);
  EXPECT_EQ(got, text.substr(0, 510));
}

// The user's stop handed on by its code is raised as a stop: a catch of EUserBreak above sees it.
TEST_F(NumberedErrors, ThrowAndCheckCarryTheCodeAsHelpContext) {
  EXPECT_NO_THROW(Nxerrors::NxCheck(0));
  const struct Case {
    int code;
    bool stop;
  } cases[] = {{24578, false}, {12289, false}, {777, false}, {Errors::kUserBreakCode, true}};
  // Both functions have the same signature, so one table of cases serves for the two; the name
  // tells which one failed.
  const std::pair<const char*, void (*)(int)> raisers[] = {{"NxCheck", Nxerrors::NxCheck},
                                                           {"NxThrowError", Nxerrors::NxThrowError}};
  for (const auto& [name, raise] : raisers) {
    for (const Case& c : cases) {
      try {
        raise(c.code);
        FAIL() << name << " " << c.code;
      } catch (const Exception& e) {
        // The help context carries the code on, so a handler that knows only Exception can still
        // look up its text.
        EXPECT_EQ(e.HelpContext(), c.code) << name;
        EXPECT_EQ(e.Message(), Nxerrors::NxErrorMsg(c.code)) << name;
        // The cast looks at the type actually thrown: only the stop code may give an EUserBreak,
        // and it must give one.
        EXPECT_EQ(dynamic_cast<const EUserBreak*>(&e) != nullptr, c.stop) << name << " " << c.code;
      }
    }
  }
}

TEST_F(NumberedErrors, MessageBoxesShowBareTextsWithTheirCaptions) {
  BoxRecorder recorder(MessageBoxes::IDNO);
  // The result is the button the user chose, here the recorder's fixed answer.
  EXPECT_EQ(Nxerrors::NxMessageBox(12289, MessageBoxes::MB_YESNO), MessageBoxes::IDNO);
  // Code 0 gives the fatal-error text without a number, although entry 0 of the registered table
  // holds the library's name.
  Nxerrors::NxMessageBox(0, MessageBoxes::MB_OK);
  Nxerrors::NxMessageBox(777, MessageBoxes::MB_OK);
  // With help context 0 the exception's own message is shown.
  Nxerrors::NxMessageBoxEx(Exception("Собствено съобщение", 0), MessageBoxes::MB_OK);
  // A help context with a text in a table wins over the exception's own message.
  Nxerrors::NxMessageBoxEx(Exception("скрито", 24578), MessageBoxes::MB_OK);
  // A standard exception has no help context, so its what() is shown.
  Nxerrors::NxMessageBoxEx(std::runtime_error("plain"), MessageBoxes::MB_OK);
  // ShowMessage goes through the same presenter but brings its own caption and flags, checked at
  // the end.
  NxError(0x3005).LoadMessage().ShowMessage();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Базата данни вероятно е повредена", "Внимание"},
      {"Фатална грешка:", "Внимание"},
      {"Фатална грешка: 777", "Внимание"},
      {"Собствено съобщение", "Внимание"},
      {"Неуспешно рисуване", "Внимание"},
      {"plain", "Внимание"},
      {"Generic error: 0x3005 [Module: 48, Error: 5]", "Error"},
  };
  // The loop below indexes the boxes by the expected count, so the sizes must agree first.
  ASSERT_EQ(recorder.boxes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorder.boxes[i].text, expected[i].first) << i;
    EXPECT_EQ(recorder.boxes[i].caption, expected[i].second) << i;
  }
  EXPECT_EQ(recorder.boxes[0].flags, MessageBoxes::MB_YESNO);
  EXPECT_EQ(recorder.boxes.back().flags, MessageBoxes::MB_OKCANCEL | MessageBoxes::MB_ICONWARNING);
}

TEST(MessageHalt, ShowsTheReasonAndAbortsSilently) {
  BoxRecorder recorder;
  // The box comes before the exception, which needs no further message of its own.
  EXPECT_THROW(Errors::MessageHalt(0x3005), EAbort);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, "Reason: Generic error: 0x3005 [Module: 48, Error: 5]");
  EXPECT_EQ(recorder.boxes[0].caption, "Abnormal termination");
  // It ends the operation where a stop of the user does.
  EXPECT_THROW(Errors::MessageHalt(0x3005), EUserBreak);
}

TEST(SystemErrors, TextOfTheSystemOrTheUnknownText) {
  SystemError known(ENOENT);
  // The system's text is given in Bulgarian, after a heading and a CR LF.
  EXPECT_EQ(known.LoadMessage().Message(), "System error:\r\nНяма такъв файл или директория");
  EXPECT_EQ(known.RetVal(), ENOENT);
  SystemError unknown(99999);
  // A number the system does not know is shown in decimal and in hexadecimal.
  EXPECT_EQ(unknown.LoadMessage().Message(), "Unknown system error: 99999 (0x1869f)");
  // Check(false) takes its code from errno, so nothing may come between this line and the call
  // that could change it.
  errno = EACCES;
  try {
    SystemError::Check(false);
    FAIL();
  } catch (const SystemError& e) {
    EXPECT_EQ(e.RetVal(), EACCES);
  }
  // When the condition holds, errno is not an issue, whatever an earlier call left in it.
  EXPECT_NO_THROW(SystemError::Check(true));
}

TEST(ExceptionLog, ReportsClassHelpContextAndMessage) {
  std::ostringstream out;
  // rdbuf returns the old buffer. It must be put back before out is destroyed, or clog would write
  // to a dead buffer.
  auto* old = std::clog.rdbuf(out.rdbuf());
  // The temporary error lives until the end of this statement, so its address is valid during the
  // call.
  Nxerrors::NxLogExc(&NxError(0x3005).LoadMessage());
  const std::string numbered = out.str();
  // Emptying the stream keeps the second report apart from the first.
  out.str("");
  Nxerrors::NxLogExc(nullptr);
  const std::string none = out.str();
  std::clog.rdbuf(old);
  EXPECT_EQ(numbered.rfind("Exception log at ", 0), 0u);
  EXPECT_NE(numbered.find("\r\n\r\nClass: NxError\r\nHelpContext: 12293 (0x3005)\r\nMessage: Generic error: 0x3005"),
            std::string::npos)
      << numbered;
  // A null exception is still logged, with placeholders for class and message and a help context
  // of 0.
  EXPECT_NE(none.find("Class: <unknown>\r\nHelpContext: 0 (0x0)\r\nMessage: <unknown>\r\n"), std::string::npos) << none;
}

TEST(Tracing, ReachesOnlyARegisteredReceiver) {
  struct Receiver : Debug::TTraceReceiver {
    std::vector<std::pair<int, std::string>> got;
    void Trace(int kind, const std::string& text) override { got.emplace_back(kind, text); }
  } receiver;
  // No receiver is set yet, so this text is dropped and not kept for later.
  Debug::TRACE(1, "lost %d", 1);
  Debug::SetTraceReceiver(&receiver);
  Debug::TRACE(3, "%s: Application \"%s\" enters", "12:00", "trv2004");
  // 5000 characters exceed the limit, and the text arrives cut to kMaxTraceBytes.
  Debug::TRACE(0, "%s", std::string(5000, 'a').c_str());
  // The error trace below reads errno, so it is set directly before the call.
  errno = ENOENT;
  Debug::TRACE_Win32Error();
  // The receiver is a local object held by pointer, so it must be taken out before it goes out of
  // scope.
  Debug::SetTraceReceiver(nullptr);
  Debug::TRACE(1, "lost again");
  // Of the five calls, the first and the last came without a receiver.
  ASSERT_EQ(receiver.got.size(), 3u);
  EXPECT_EQ(receiver.got[0], std::make_pair(3, std::string("12:00: Application \"trv2004\" enters")));
  EXPECT_EQ(receiver.got[1].second.size(), static_cast<std::size_t>(Debug::kMaxTraceBytes));
  EXPECT_EQ(receiver.got[2].second, "Win32 error: Няма такъв файл или директория");
}

// The current folder while it lives, put back at its end.
class CurrentFolder {
public:
  // The old folder is read in the initialiser list, before the body changes it.
  explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }

private:
  std::filesystem::path previous_;
};

TEST(Vemra50, LoadsFromTheProgramsFolderOnly) {
  // The build puts the library beside the test program, wherever the program is started from.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  // Without the library in place, the refusals below would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(program / Errors::Vemra50FileName()));
  const auto empty = std::filesystem::temp_directory_path() / "vk-no-vemra50";
  std::filesystem::create_directories(empty);
  // Started from a folder without the library: the program's folder serves, no other does.
  const CurrentFolder elsewhere(empty);
  EXPECT_TRUE(Errors::LoadVemra50(program.string()));
  // A folder without the library is refused even after the load above has succeeded; there is no
  // falling back to the program's folder.
  EXPECT_FALSE(Errors::LoadVemra50(empty.string()));
  // The current folder is the empty one at this point, so a relative path finds nothing either.
  EXPECT_FALSE(Errors::LoadVemra50("."));
}

TEST(Vemra50DeathTest, MissingLibraryStopsTheProgramWithItsMessage) {
  // The child runs this test from its start in a new process, so the folder is made there too,
  // which does no harm if it exists.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto empty = std::filesystem::temp_directory_path() / "vk-no-vemra50";
  std::filesystem::create_directories(empty);
  // The presenter is replaced inside the statement, so the change stays in the child, and this
  // process keeps its own.
  EXPECT_EXIT(
      {
        MessageBoxes::SetPresenter([](const std::string& text, const std::string&, int) {
          // EXPECT_EXIT matches its pattern against the child's standard error, so the box text is
          // written there.
          fprintf(stderr, "box: %s\n", text.c_str());
          return MessageBoxes::IDOK;
        });
        Errors::RequireVemra50(empty.string());
      },
      ::testing::ExitedWithCode(1), "box: Програмата не може да стартира. Липсва Vemra50.DLL");
}

}  // namespace errors_test
