// The classifier conversion over a real map: a classifier store and correspondence files of the
// test's own, the questions answered through the message boxes' presenter, and the rows of IMOTI
// after each run; a failure injected in the writes and a bad file leave every row as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>

#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/semantic/cadastre/clf_convert_dlg.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/tests/message_box_answer.h"

namespace clf_convert_test {

using Rows = std::vector<std::string>;
using namespace MessageBoxes;

// Runs the conversion dialog against six IMOTI rows and compares the codes left in the table with
// the messages shown. SetUp builds everything a run reads: the classifier texts, the six
// correspondence files and the rows, one for each way a code can be handled. A test may rewrite a
// file or a row, then calls Convert, which queues the answers, clicks the button and returns the
// messages, and Codes, which reads the rows back as text. The stop test and the two tests of the
// window's command drive the dialog themselves. The kept answer is static and outlives a dialog,
// so SetUp resets it before each test.
class ClfConvertTest : public semwin_test::PravaSheetsTest {
protected:
  // The base SetUp has to run first, because dir_, the window and the map's database are used
  // right after it.
  void SetUp() override {
    PravaSheetsTest::SetUp();
    // IDNO is the state in which differences are asked about. A "to all" answer kept from an
    // earlier test in the same process would silence the questions the next one counts.
    TTConvertClfDlg::KeptAnswer() = IDNO;
    clf_ = std::make_unique<CSDClf>(dir_ / "clf", "ConvClf");
    clf_->CreateTable();
    // Types 1 and 14 hold the texts of VIDT and VidT_n14, as the question's wording in the first
    // test shows. Code 9 is left out on purpose: property 5 carries it, so it has a code that no
    // text explains.
    for (const auto& [type, code, text] : std::vector<std::tuple<int, int, const char*>>{{1, 1, "Урбанизирана"},
                                                                                         {1, 2, "Земеделска"},
                                                                                         {1, 3, "Горска"},
                                                                                         {14, 10, "Урбанизирана 14"},
                                                                                         {14, 20, "Земеделска 14"},
                                                                                         {14, 30, "Горска 14"},
                                                                                         {2, 1, "Нива"},
                                                                                         {13, 50, "Нива 14"}})
      clf_->Add(type, code, text);
    // An ofstream creates no folders, so the folder must exist before Files writes into it.
    std::filesystem::create_directories(dir_ / "cnv" / "cnvnom");
    // Each line gives the target first and its sources after it. cnvvtp14.txt therefore maps 1 to
    // 10, 2 to 20 and 3 to 30; the later "21,2" loses because 2 already has a target, and the lone
    // 7 defines nothing. The three empty files are valid and map nothing, but they must be
    // present.
    Files({{"cnvvtp14.txt", "10,1\n\n20,2,2\n30,3\n21,2\n7\n"},
           {"cnvntp14.txt", "50,1"},
           {"cnvfps14.txt", ""},
           {"cnvvtp5.txt", "1,10"},
           {"cnvntp5.txt", ""},
           {"cnvfps5.txt", ""}});
    // VIDT, VidT_n14, NTP per property.
    const std::tuple<int, std::optional<int>, std::optional<int>, std::optional<int>> rows[] = {
        {1, 1, std::nullopt, 1},              // empty destination: written
        {2, 2, 20, std::nullopt},             // already the mapped code
        {3, 3, 10, std::nullopt},             // differs: asked
        {4, std::nullopt, 30, std::nullopt},  // no source
        {5, 9, 10, std::nullopt},             // a source code without a text
        {6, 3, 20, std::nullopt},             // differs: asked
    };
    // Rows the base fixture may have put in the table would appear in Codes and spoil the
    // comparison of the whole list.
    semantic::execSql(Db(), "DELETE FROM IMOTI");
    // A missing optional is bound as a default db::Value, which Codes then shows as "-". NTP_n14
    // is not in the column list, so it starts empty for every property.
    for (const auto& [property, vidt, vidt14, ntp] : rows)
      semantic::execSql(Db(),
                        "INSERT INTO IMOTI (EKNM, IDENTM, IDENTI, IDENTN, IDENTA, VIDT, VidT_n14, NTP) VALUES"
                        " (68134, 12, :i, 0, 0, :v, :v14, :n)",
                        {{"i", property},
                         {"v", vidt ? db::Value(*vidt) : db::Value()},
                         {"v14", vidt14 ? db::Value(*vidt14) : db::Value()},
                         {"n", ntp ? db::Value(*ntp) : db::Value()}});
  }
  db::Database& Db() { return *Cadaster().Database; }
  // Opening the stream truncates, so a name given again replaces the whole file. The temporary
  // stream is closed at the end of its statement, so the text is on disk before a dialog reads it.
  void Files(const std::vector<std::pair<const char*, const char*>>& files) {
    for (const auto& [name, text] : files) std::ofstream(dir_ / "cnv" / "cnvnom" / name) << text;
  }
  // One string per property in the form IDENTI:VIDT>VidT_n14 NTP_n14, with "-" for NULL. Property
  // 3 with codes 3 and 10 and no NTP_n14 gives "3:3>10 -". The ORDER BY makes the list comparable
  // item by item.
  Rows Codes() {
    db::Query q(
        Cadaster().Database,
        "SELECT IDENTI, IFNULL(VIDT, '-'), IFNULL(VidT_n14, '-'), IFNULL(NTP_n14, '-') FROM IMOTI ORDER BY IDENTI");
    q.open();
    Rows rows;
    for (q.first(); !q.eof(); q.next())
      rows.push_back(q.fieldValue(0).asString() + ":" + q.fieldValue(1).asString() + ">" + q.fieldValue(2).asString() +
                     " " + q.fieldValue(3).asString());
    return rows;
  }
  // One run of the dialog with the given boxes checked; the messages it showed.
  Rows Convert(bool vidt, bool ntp, bool func, std::deque<int> answers = {}, bool to5 = false) {
    // A new dialog for each run means that only static state, the database and the files carry
    // over from one run to the next.
    TTConvertClfDlg dialog(window, Cadaster(), *clf_, dir_ / "cnv");
    // The direction is touched only for the way back; otherwise the dialog's own default, towards
    // regulation 14, is what gets tested.
    if (to5) dialog.rbTo5->setChecked(true);
    dialog.chbVidt->setChecked(vidt);
    dialog.chbNtp->setChecked(ntp);
    dialog.chbFunc->setChecked(func);
    // Messages and answers are set just before the click, so the result holds this run's messages
    // alone and the first answer meets the first question.
    messages_.clear();
    answers_ = std::move(answers);
    dialog.btnConvert->click();
    return messages_;
  }
  // Matching at position 0 recognises a question by its opening words, whichever property and
  // codes it goes on to name.
  static bool Asks(const std::string& message) { return message.rfind("Вече съществуващият класификатор", 0) == 0; }

  std::unique_ptr<CSDClf> clf_;
  // The rows as SetUp leaves them, in the form Codes returns. Comparing with it is how the tests
  // show that a run wrote nothing.
  const Rows before_{"1:1>- -", "2:2>20 -", "3:3>10 -", "4:->30 -", "5:9>10 -", "6:3>20 -"};
};

TEST_F(ClfConvertTest, CodesAreWrittenAfterTheReadingPassWithTheAnswersGiven) {
  ASSERT_EQ(Codes(), before_);
  // With no box checked the run ends at this one message.
  EXPECT_EQ(Convert(false, false, false), Rows{"Изберете поне един класификатор за конвертиране"});
  EXPECT_EQ(Codes(), before_);

  // Only the territory kind: Yes for the first difference, No for the second.
  const Rows said = Convert(true, false, false, {IDYES, IDNO});
  // Two questions and the success message. Property 3 maps to 30 but holds 10, and property 6 maps
  // to 30 but holds 20. Property 2 already holds its mapped 20, so it raises no question.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0],
            "Вече съществуващият класификатор по нар. №5 се различава от този,с който трябва да бъде заместен.\n"
            "Желаете ли да бъде записан класификатора както е в таблицата със съответствия?\n   Имот: 12.3\n"
            "   Класификатор по нар. №5: (3)Горска\n   Класификатор по нар. №14: (10)Урбанизирана 14\n"
            "   Класификатор в таблицата със съответствия: (30)Горска 14");
  EXPECT_TRUE(Asks(said[1]));
  EXPECT_EQ(said[2], "Конвертирането е завършено успешно");
  // Property 1 had no new code and takes 10 unasked, 3 takes 30 after Yes, and 6 keeps 20 after
  // No. Property 4 has no source code and the 9 of property 5 is not in the file, so both stay as
  // they were.
  EXPECT_EQ(Codes(), (Rows{"1:1>10 -", "2:2>20 -", "3:3>30 -", "4:->30 -", "5:9>10 -", "6:3>20 -"}))
      << "the way of permanent use stays unconverted";
}

TEST_F(ClfConvertTest, TheWayBackWritesTheOlderRegulationsCodesFromItsOwnFile) {
  // Adds 30 as a second source of 1, so that property 4, which holds 30 and has no older code,
  // gets something to write.
  Files({{"cnvvtp5.txt", "1,10,30\n"}});
  const Rows said = Convert(true, false, false, {IDYES}, true);
  ASSERT_EQ(said.size(), 2u) << testing::PrintToString(said);
  // The question names the regulations in the other order here: the source is now number 14 and
  // the code to be replaced is number 5.
  EXPECT_EQ(said[0].rfind("Вече съществуващият класификатор по нар. №14 се различава", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("Имот: 12.3\n   Класификатор по нар. №14: (10)Урбанизирана 14\n   Класификатор по нар. №5: "
                         "(3)Горска\n   Класификатор в таблицата със съответствия: (1)Урбанизирана"),
            std::string::npos)
      << said[0];
  EXPECT_EQ(said[1], "Конвертирането е завършено успешно");
  // 12.3 answered Yes; 12.4 had no older code and 12.5 one without a text, so both take the mapped
  // code unasked; 20 maps to nothing.
  EXPECT_EQ(Codes(), (Rows{"1:1>- -", "2:2>20 -", "3:1>10 -", "4:1>30 -", "5:1>10 -", "6:3>20 -"}));
}

TEST_F(ClfConvertTest, AFailedWriteOrABadFileLeavesEveryRow) {
  // The trigger makes SQLite abort the update of property 3 alone. Property 1 comes before it and
  // has a code to write, so the test can tell a rollback of the run from a mere stop at the
  // failing row.
  semantic::execSql(Db(),
                    "CREATE TRIGGER injected BEFORE UPDATE ON IMOTI WHEN NEW.IDENTI = 3"
                    " BEGIN SELECT RAISE(ABORT, 'отказ на диска'); END");
  // Property 3 needs the Yes, otherwise its difference would not be written. The question about
  // property 6 still comes before the failure at property 3, which shows that all the reading and
  // asking precedes the first write.
  Rows said = Convert(true, true, true, {IDYES, IDYES});
  ASSERT_EQ(said.size(), 3u);
  EXPECT_NE(said[2].find("отказ на диска"), std::string::npos) << said[2];
  EXPECT_EQ(Codes(), before_) << "the row before the failure was taken back too";
  // Left in place, the trigger could fail the later runs for its own reason instead of the bad
  // file's.
  semantic::execSql(Db(), "DROP TRIGGER injected");

  std::string tooLong = "1";
  for (int i = 0; i < 600; ++i) tooLong += ",2";
  const struct {
    const char* file;
    std::string text;
    std::string message;
  } cases[] = {
      {"cnvfps5.txt", "1,x",
       "Грешка във файл " + (dir_ / "cnv" / "cnvnom" / "cnvfps5.txt").string() + ", ред 1: неразпознато число \"x\""},
      {"cnvntp14.txt", "\n" + tooLong,
       "Грешка във файл " + (dir_ / "cnv" / "cnvnom" / "cnvntp14.txt").string() +
           ", ред 2: повече от 512 числа на реда"},
  };
  for (const auto& c : cases) {
    // Neither file belongs to the one kind converted here, and cnvfps5.txt is even for the other
    // direction. The error still appears, so all the files are checked whatever was chosen.
    Files({{c.file, c.text.c_str()}});
    EXPECT_EQ(Convert(true, false, false), Rows{c.message});
    EXPECT_EQ(Codes(), before_);
    // An empty file is valid, so the next case meets its own error and not this one's.
    Files({{c.file, ""}});
  }
}

TEST_F(ClfConvertTest, MissingCorrespondenceFilesAreNamedWithTheirFolder) {
  // Joining an empty component leaves a separator at the end of the path, which is how the message
  // prints the folder.
  const std::string folder = (dir_ / "cnv" / "cnvnom" / "").string();
  std::filesystem::remove(dir_ / "cnv" / "cnvnom" / "cnvfps5.txt");
  std::filesystem::remove(dir_ / "cnv" / "cnvnom" / "cnvvtp14.txt");
  // Only the missing names are listed, in the dialog's fixed order and not in the order of
  // removal. cnvfps5.txt is reported although this run needs just cnvvtp14.txt.
  EXPECT_EQ(Convert(true, false, false),
            Rows{"Липсват файлове със съответствия на класификаторите в папка " + folder +
                 ":\n   cnvvtp14.txt\n   cnvfps5.txt\nПоставете файловете в тази папка и опитайте отново."})
      << "all six files must be there whichever way the conversion goes";
  EXPECT_EQ(Codes(), before_);
  // A missing folder has a wording of its own and lists all six names.
  std::filesystem::remove_all(dir_ / "cnv" / "cnvnom");
  EXPECT_EQ(Convert(true, false, false),
            Rows{"Липсва папката " + folder +
                 " с файловете със съответствия на класификаторите:\n   cnvvtp14.txt\n   cnvvtp5.txt\n"
                 "   cnvntp14.txt\n   cnvntp5.txt\n   cnvfps14.txt\n   cnvfps5.txt\nПоставете файловете в тази "
                 "папка и опитайте отново."});
}

TEST_F(ClfConvertTest, TheCommandOfTheWindowLooksInTheProgramsFolder) {
  // The program ships no correspondences: the command names the six files and where they go.
  messages_.clear();
  // The handler is registered before the trigger because the command runs a modal dialog. The
  // reject at its end closes that dialog; without it the trigger would not return.
  whenModal<TTConvertClfDlg>([](TTConvertClfDlg* dialog) {
    dialog->btnConvert->click();
    dialog->reject();
  });
  window->findChild<QAction*>("acNaredbaConvert")->trigger();
  ASSERT_EQ(messages_.size(), 1u) << testing::PrintToString(messages_);
  // Comparing the start of the text checks the folder without repeating the rest of the message;
  // the names are looked for one by one below.
  EXPECT_EQ(messages_[0].rfind("Липсва папката " + (window->Document->ProgramFolder() / "cnvnom" / "").string(), 0), 0u)
      << messages_[0];
  for (const char* name : {"cnvvtp14.txt", "cnvvtp5.txt", "cnvntp14.txt", "cnvntp5.txt", "cnvfps14.txt", "cnvfps5.txt"})
    EXPECT_NE(messages_[0].find(name), std::string::npos) << name;
}

TEST_F(ClfConvertTest, YesToAllAndNoToAllHoldForLaterRuns) {
  // No to all: the first question is the last, and nothing that differs is written.
  Rows said = Convert(true, true, false, {IDNOTOALL});
  EXPECT_EQ(std::count_if(said.begin(), said.end(), Asks), 1);
  EXPECT_EQ(Codes(), (Rows{"1:1>10 50", "2:2>20 -", "3:3>10 -", "4:->30 -", "5:9>10 -", "6:3>20 -"}));
  // Properties 3 and 6 still differ and no answer is queued. The silence comes from the kept
  // answer, which survived the first dialog.
  said = Convert(true, false, false);
  EXPECT_EQ(said, Rows{"Конвертирането е завършено успешно"}) << "a later run asks nothing";

  // Back to asking; otherwise the kept "No to all" would apply and the Yes to all below would not
  // be requested.
  TTConvertClfDlg::KeptAnswer() = IDNO;
  said = Convert(true, false, false, {IDYESTOALL});
  EXPECT_EQ(std::count_if(said.begin(), said.end(), Asks), 1);
  EXPECT_EQ(Codes(), (Rows{"1:1>10 50", "2:2>20 -", "3:3>30 -", "4:->30 -", "5:9>10 -", "6:3>30 -"}));
  // Makes property 6 differ again, so the next run has something to overwrite. Its 10 turning into
  // 30 without a question proves that "Yes to all" was kept as well.
  semantic::execSql(Db(), "UPDATE IMOTI SET VidT_n14 = 10 WHERE IDENTI = 6");
  EXPECT_EQ(Convert(true, false, false), Rows{"Конвертирането е завършено успешно"});
  EXPECT_EQ(Codes().back(), "6:3>30 -");
}

TEST_F(ClfConvertTest, AStopInTheProgressWindowLeavesEveryRowAndSaysNothing) {
  // The user presses stop while the first question is up, confirms it, and answers the question Yes.
  bool stopped = false;
  Rows said;
  // This presenter takes the place of the fixture's, so the texts are gathered in said. It runs
  // while the first question is up, in the middle of the reading pass, which is the moment at
  // which stop has to be pressed.
  const Presenter previous = SetPresenter([&](const std::string& text, const std::string&, int) {
    said.push_back(text);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* progress = dynamic_cast<TMProgressMngr*>(top); progress && progress->isVisible() && !stopped) {
        // The answer to the confirmation is arranged before the click, because the click itself
        // brings that box up and waits for it.
        const auto confirmed = answerNextMessageBox(QMessageBox::Yes);
        progress->bnStop->click();
        // Holds only if the confirmation appeared and the progress window registered the stop.
        // Once it is true, later calls leave the button alone.
        stopped = confirmed->shown && progress->IsStopped();
      }
    return IDYES;
  });
  TTConvertClfDlg dialog(window, Cadaster(), *clf_, dir_ / "cnv");
  dialog.btnConvert->click();
  // The lambda refers to locals of this test, so the former presenter must be back before they go
  // out of scope. It is restored ahead of the ASSERT, which can leave the function early.
  SetPresenter(previous);
  EXPECT_TRUE(stopped) << "the progress window was up during the reading pass";
  // One text means that the question about property 6 was not put after the stop either, even
  // though the first one was answered Yes.
  ASSERT_EQ(said.size(), 1u) << "no success message after a stop";
  EXPECT_TRUE(Asks(said[0]));
  // Property 1 was read before the question and had 10 waiting for it, so its empty code shows
  // that writing had not begun.
  EXPECT_EQ(Codes(), before_) << "not even the rows read before the stop were written";
}

TEST_F(ClfConvertTest, TheCommandOpensTheDialog) {
  bool shown = false;
  whenModal<TTConvertClfDlg>([&](TTConvertClfDlg* dialog) {
    // The flag catches a command that opens no dialog: the expectations inside the handler would
    // then not run at all and the test would pass without them.
    shown = true;
    EXPECT_EQ(dialog->windowTitle(), "Конвертиране на класификатори");
    EXPECT_TRUE(dialog->rbTo14->isChecked());
    for (QCheckBox* box : {dialog->chbVidt, dialog->chbNtp, dialog->chbFunc}) EXPECT_TRUE(box->isChecked());
    dialog->btnCancel->click();
  });
  window->findChild<QAction*>("acNaredbaConvert")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Codes(), before_);
}

}  // namespace clf_convert_test
