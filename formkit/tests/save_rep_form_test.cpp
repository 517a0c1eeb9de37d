// Tests of the grid export dialog driven as a user drives it: columns checked and dragged, the
// output chosen, "Запис" pressed; the documents read back by python-docx and openpyxl, the text file
// by bytes, the saved views by the bytes of their INI file.
#include "formkit/save_rep_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "formkit/column_check_list.h"
#include "formkit/grid_export.h"
#include "formkit/item_view_grid.h"
#include "formkit/string_grid.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/qt_app_fixture.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "utils/cp1251.h"

namespace save_rep_form_test {

using Lines = std::vector<std::string>;

// Each test gets its own scratch folder, a form with a five-row grid, and lambdas standing in for
// the save-file chooser and the document opener. The lambdas note what they are asked in filters,
// extensions and opened, and answer with chosen and programFound. They read those two when called,
// so a test may set them after the dialog is built, as long as it does so before pressing Save.
class SaveRepDialog : public QtAppTest {
protected:
  void SetUp() override {
    // Both hooks outlive a single test and these lambdas hold this, so the earlier hooks are kept
    // for TearDown to put back.
    previousChooser_ = GridExportHooks::SetSaveFileChooser([this](QWidget*, const QString& filter, const QString& ext) {
      filters.push_back(filter);
      extensions.push_back(ext);
      return chosen;
    });
    previousOpener_ = GridExportHooks::SetDocumentOpener([this](const QString& f) {
      opened.push_back(f);
      return programFound;
    });
    // The names of the form, the panel and the grid go in upper case into the section key of the
    // saved views. Renaming one changes the key that the views test spells out.
    form.setObjectName("frmParcels");
    auto* panel = new QWidget(&form);
    panel->setObjectName("pnlGrid");
    // The form owns the panel and the panel the grid, so nothing here is deleted by hand. Row 0
    // holds the captions, which leaves four data rows.
    grid = new QTableWidget(5, 3, panel);
    grid->setObjectName("sgParcels");
    // The leading zeros of the first number and the closing zeros of the areas would be lost if an
    // export turned these cells into numbers, so the texts show that it does not.
    const char* cells[5][3] = {{"Имот", "Вид", "Площ"},
                               {"0068134.501.12", "нива", "1520.50"},
                               {"68134.501.13", "лозе", "12.00"},
                               {"68134.501.14", "ливада", "0.75"},
                               {"68134.501.15", "нива", "1.25"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
    // The mark sits on the caption cell but holds for the whole column: it is why the area comes
    // out right-aligned in the sheet and with @R in the Word rows.
    grid->item(0, 2)->setData(Qt::UserRole, 1);  // the area column is numeric
  }
  // Must run before the fixture is destroyed, or the hooks would keep lambdas over a dead object.
  void TearDown() override {
    GridExportHooks::SetSaveFileChooser(previousChooser_);
    GridExportHooks::SetDocumentOpener(previousOpener_);
  }

  // The totals are one text with an entry per column, each ended by a semicolon. Every dialog of a
  // test reads the same INI file, so a second one sees the views that the first saved. The dialog
  // takes over the TStringGrid but not the table under it, which later dialogs use again.
  std::unique_ptr<TfrmSaveRep> dialogFor(const std::string& header, const std::string& totals,
                                         const std::string& user = "ivan") {
    auto dialog = std::make_unique<TfrmSaveRep>((folder / "TrvReports.ini").string(), user);
    dialog->FillFromGrid(std::make_unique<TStringGrid>(grid), header, totals);
    dialog->show();
    return dialog;
  }
  // Space flips the check of the current row rather than setting it, so the result depends on the
  // state before: on a fresh dialog it unchecks the column.
  static void toggle(TfrmSaveRep& d, int row) {
    d.CLB->setCurrentRow(row);
    QTest::keyClick(d.CLB, Qt::Key_Space);
  }

  ScratchFolder folder;
  QWidget form;
  QTableWidget* grid = nullptr;
  QString chosen;
  std::vector<QString> filters, extensions, opened;
  bool programFound = true;  // whether the desktop's program shows a written document

private:
  GridExportHooks::SaveFileChooser previousChooser_;
  GridExportHooks::DocumentOpener previousOpener_;
};

TEST_F(SaveRepDialog, StartsWithTheGridsColumnsAndTheWordOutput) {
  auto d = dialogFor("Справка", "");
  EXPECT_EQ(d->windowTitle(), "Избор на колони за запис");
  ASSERT_EQ(d->CLB->count(), 3);
  EXPECT_EQ(d->CLB->item(2)->text(), "Площ");
  EXPECT_EQ(d->CLB->item(2)->checkState(), Qt::Checked);
  EXPECT_TRUE(d->MSWord_RB->isChecked());
  EXPECT_EQ(d->Layout_CB->currentText(), "Пейзаж");
  EXPECT_EQ(d->Font_CB->currentText(), "По подразбиране");
  EXPECT_FALSE(d->Delim_ed->isVisible());
  // Without a point the click lands in the middle of the widget, which in a wide radio button can
  // lie beyond its circle and text, where it checks nothing. The point near the left edge avoids
  // that.
  QTest::mouseClick(d->rbTextFile, Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_TRUE(d->Delim_ed->isVisible());
  EXPECT_FALSE(d->Layout_CB->isVisible());
  EXPECT_EQ(d->cbSavedViews->count(), 1);
  EXPECT_EQ(d->cbSavedViews->currentText(), "Няма");

  // All three columns start checked, so inverting clears them all and the toggle that follows
  // checks row 1 again.
  QTest::mouseClick(d->InvertSel_SB, Qt::LeftButton);
  EXPECT_EQ(d->CLB->item(0)->checkState(), Qt::Unchecked);
  toggle(*d, 1);
  EXPECT_EQ(d->CLB->item(1)->checkState(), Qt::Checked);
  QTest::mouseClick(d->SelectAll_SB, Qt::LeftButton);
  EXPECT_EQ(d->CLB->item(0)->checkState(), Qt::Checked);
}

TEST_F(SaveRepDialog, ExcelSheetWithTitleCaptionsTextCellsTotalsAndFooter) {
  // The line break in the header makes two title rows. The totals have an empty entry for the
  // second column, which is unchecked below, so that entry must drop out with its column and
  // 1533.50 must still land under the area.
  auto d = dialogFor("Справка\nза имоти", "Общо;;1533.50;");
  d->SetFooter("Изготвил: Иван");
  toggle(*d, 1);  // without the kind of use
  QTest::mouseClick(d->MSExcel_RB, Qt::LeftButton, {}, QPoint(5, 10));
  chosen = QString::fromStdString((folder / "parcels.xlsx").string());
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_EQ(extensions, std::vector<QString>{"xlsx"});
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(opened, std::vector<QString>{chosen});
  // The gauge ends at the number of data rows, 4; the caption row is not counted.
  EXPECT_EQ(d->FillProgress->value(), 4);

  const Lines lines = runReader(XLSX_DUMP_SCRIPT, folder / "parcels.xlsx");
  // Rows 1 and 2 are the title, 3 stays empty, 4 has the captions, 5 to 8 the data, 9 the totals
  // and 10 the footer. The area moves up to column B, since an unchecked column leaves no gap.
  EXPECT_EQ(linesOf(lines, "CELL:"),
            (Lines{"A1:Справка:bold,vtop,text", "A2:за имоти:bold,vtop,text", "A4:Имот:bold,left,vtop,border,text",
                   "B4:Площ:bold,right,vtop,border,text", "A5:0068134.501.12:left,vtop,border,text",
                   "B5:1520.50:right,vtop,border,text", "A6:68134.501.13:left,vtop,border,text",
                   "B6:12.00:right,vtop,border,text", "A7:68134.501.14:left,vtop,border,text",
                   "B7:0.75:right,vtop,border,text", "A8:68134.501.15:left,vtop,border,text",
                   "B8:1.25:right,vtop,border,text", "A9:Общо:bold,left,vtop,text", "B9:1533.50:bold,right,vtop,text",
                   "A10:Изготвил: Иван:bold,vtop,text"}));
  // The title lines and the footer span the two exported columns; with another number of checked
  // columns these ranges change too.
  EXPECT_EQ(linesOf(lines, "MERGE:"), (Lines{"A10:B10", "A1:B1", "A2:B2"}));
  // Nothing in this test touches the layout, so this is the dialog's starting choice, "Пейзаж".
  EXPECT_EQ(linesOf(lines, "ORIENTATION:"), Lines{"landscape"});
}

TEST_F(SaveRepDialog, WordDocumentWithCentredTitleTableAndFooter) {
  auto d = dialogFor("Справка", "Общо;;");  // no entry for the area column: its total is empty
  d->SetFooter("Край");
  d->Layout_CB->setCurrentIndex(0);  // "Портрет"
  d->Font_CB->setCurrentText("12");
  chosen = QString::fromStdString((folder / "parcels.docx").string());
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(opened, std::vector<QString>{chosen});
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, folder / "parcels.docx");
  // The totals row keeps three cells although only the first has text, and the last is still
  // right-aligned like its column.
  EXPECT_EQ(lines, (Lines{"PC:Справка", "PC:", "PL:", "TABLE", "ROW:Имот | Вид | Площ@R",
                          "ROW:0068134.501.12 | нива | 1520.50@R", "ROW:68134.501.13 | лозе | 12.00@R",
                          "ROW:68134.501.14 | ливада | 0.75@R", "ROW:68134.501.15 | нива | 1.25@R", "ROW:Общо |  | @R",
                          "PC:Край", "ORIENTATION:portrait", "FONTSIZE:12"}));
}

TEST_F(SaveRepDialog, ADocumentNoProgramShowsIsSaidWhereItWent) {
  auto d = dialogFor("Справка", "");
  chosen = QString::fromStdString((folder / "parcels.docx").string());
  programFound = false;
  // The answer is queued before the click because the message box is modal: mouseClick returns
  // only once the box is closed, and seen can be read after that.
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<QString>{chosen});
  EXPECT_EQ(seen->text, "Документът е записан във файла " + chosen + "\nНяма програма, с която да бъде отворен.");
  // The file is written even though nothing could show it, so the dialog still ends as accepted.
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(SaveRepDialog, WhereEveryFileWentIsToldToTheProgramShownOrNot) {
  std::vector<std::string> told;
  // The lambda holds a reference to the local vector, so the earlier teller has to be back before
  // the test returns.
  const auto previous = GridExportHooks::SetSavedTeller([&told](const std::string& said) { told.push_back(said); });
  for (const char* name : {"parcels.docx", "parcels.txt"}) {
    auto d = dialogFor("Справка", "");
    if (std::string(name).ends_with(".txt")) QTest::mouseClick(d->rbTextFile, Qt::LeftButton, {}, QPoint(5, 10));
    chosen = QString::fromStdString((folder / name).string());
    // Only the text file brings up a box here, as the opener reports success for the Word
    // document. The answer left unused in the first round is dropped below, so that it cannot meet
    // a box of the next one.
    answerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(d->Save_SB, Qt::LeftButton);
    dropPendingAnswers();
  }
  GridExportHooks::SetSavedTeller(previous);
  EXPECT_EQ(told, (std::vector<std::string>{"Документът е записан във файла " + (folder / "parcels.docx").string(),
                                            "Документът е записан във файла " + (folder / "parcels.txt").string()}));
}

TEST_F(SaveRepDialog, TextFileWithTheTypedDelimiter) {
  auto d = dialogFor("", "");
  QTest::mouseClick(d->rbTextFile, Qt::LeftButton, {}, QPoint(5, 10));
  // The box starts with a delimiter of its own; typing without clearing it would add to that one.
  d->Delim_ed->clear();
  QTest::keyClicks(d->Delim_ed, ";");
  toggle(*d, 2);
  chosen = QString::fromStdString((folder / "parcels.txt").string());
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_EQ(seen->text, "Файлът е записан успешно.\n" + chosen) << "where it went";
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(filters, std::vector<QString>{"Текстов файл|*.txt|Всички|*.*"});
  // With an empty header the file begins with the captions. Lines end in CR LF, the last one too,
  // and no delimiter follows the last column.
  EXPECT_EQ(readFileBytes(folder / "parcels.txt"),
            cp1251::encode("Имот;Вид\r\n0068134.501.12;нива\r\n68134.501.13;лозе\r\n68134.501.14;ливада\r\n"
                           "68134.501.15;нива\r\n"));
}

TEST_F(SaveRepDialog, NoCheckedColumnIsRefusedBeforeAnyFileIsAskedFor) {
  auto d = dialogFor("", "");
  QTest::mouseClick(d->DeselectAll_SB, Qt::LeftButton);
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_EQ(seen->text, "Няма избрани колони за извеждане !");
  // The chooser notes every call in filters, so an empty list proves that it was never asked.
  EXPECT_TRUE(filters.empty());
  EXPECT_TRUE(d->isVisible());
}

TEST_F(SaveRepDialog, AFailedSaveIsReportedAndTheDialogStaysOpen) {
  for (int kind = 0; kind < 3; ++kind) {
    auto d = dialogFor("", "");
    QRadioButton* output = kind == 0 ? d->MSWord_RB : kind == 1 ? d->MSExcel_RB : d->rbTextFile;
    QTest::mouseClick(output, Qt::LeftButton, {}, QPoint(5, 10));
    // The folder "missing" does not exist, so none of the three outputs can create its file there.
    chosen = QString::fromStdString((folder / "missing" / "out").string());
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    QTest::mouseClick(d->Save_SB, Qt::LeftButton);
    EXPECT_TRUE(seen->text.startsWith("Грешка при запис на файл!")) << kind << seen->text.toStdString();
    EXPECT_TRUE(d->isVisible()) << kind;
    EXPECT_NE(d->result(), QDialog::Accepted) << kind;
  }
  EXPECT_TRUE(opened.empty());
  // Neither a partial document nor an INI file is left behind: opening the dialog alone writes
  // nothing.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SaveRepDialog, ADraggedColumnTakesItsTotalAlongAndDroppedBelowTheListGoesToTheTop) {
  auto d = dialogFor("", "T1;T2;T3;");
  d->CLB->setCurrentRow(0);
  // "Имот" moves from row 0 to row 2 and the other two move up, giving "Вид", "Площ", "Имот" and
  // so T2, T3, T1.
  d->CLB->DropAt(d->CLB->visualItemRect(d->CLB->item(2)).center());
  EXPECT_EQ(d->CLB->item(2)->text(), "Имот");
  EXPECT_EQ(d->Totals(), (Lines{"T2", "T3", "T1"}));
  // Dropped below the last item, where no item is.
  d->CLB->setCurrentRow(1);
  // Row 1 is now "Площ" with T3. Moved to the top it gives "Площ", "Вид", "Имот", and the totals
  // T3, T2, T1.
  d->CLB->DropAt(QPoint(5, d->CLB->viewport()->height() - 2));
  EXPECT_EQ(d->CLB->item(0)->text(), "Площ");
  EXPECT_EQ(d->Totals(), (Lines{"T3", "T2", "T1"}));
}

TEST_F(SaveRepDialog, ViewsAreSavedByteExactListedPerGridAndUserAndNeverRenumbered) {
  {
    auto d = dialogFor("", "");
    toggle(*d, 1);
    // Two answers are queued for one press of the button: the blank one is used up first and the
    // second names the view.
    answerNextInputDialog("  ");  // a blank name is asked again
    answerNextInputDialog("Моят изглед");
    QTest::mouseClick(d->NewView_SB, Qt::LeftButton);
    widget_test::RunUntilQuiet();
    EXPECT_EQ(d->cbSavedViews->currentText(), "Моят изглед");
  }
  const std::string key = "TRVView_FRMPARCELS_PNLGRID_SGPARCELS_NONAME_ivan_3_0";
  EXPECT_EQ(readFileBytes(folder / "TrvReports.ini"),
            cp1251::encode("[" + key +
                           "_1]\r\nGridColCount=3\r\nCOL_NAME_0=Имот\r\nCOL_VIS_0=1\r\n"
                           "COL_NAME_1=Вид\r\nCOL_VIS_1=0\r\nCOL_NAME_2=Площ\r\nCOL_VIS_2=1\r\nUser=ivan\r\n"
                           "ViewName=Моят изглед\r\n[TRVViewMain]\r\nSectionCount=1\r\n"));

  {
    // A saved view is listed but not applied on opening, so the column it hides still starts
    // checked.
    auto d = dialogFor("", "");
    ASSERT_EQ(d->cbSavedViews->count(), 2);
    EXPECT_EQ(d->CLB->item(1)->checkState(), Qt::Checked);
    d->cbSavedViews->setFocus();
    // A key press makes the combo box emit activated as a user's choice does, which
    // setCurrentIndex does not.
    QTest::keyClick(d->cbSavedViews, Qt::Key_Down);
    EXPECT_EQ(d->CLB->item(1)->checkState(), Qt::Unchecked);
    QTest::keyClick(d->cbSavedViews, Qt::Key_Up);  // "Няма" checks every column again
    EXPECT_EQ(d->CLB->item(1)->checkState(), Qt::Checked);
  }
  // One entry means just "Няма": the view of ivan is not offered to maria.
  EXPECT_EQ(dialogFor("", "", "maria")->cbSavedViews->count(), 1);
  grid->setColumnCount(4);  // the key holds the count of columns
  EXPECT_EQ(dialogFor("", "")->cbSavedViews->count(), 1);
  grid->setColumnCount(3);

  {
    auto d = dialogFor("", "");
    d->cbSavedViews->setCurrentIndex(1);
    answerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(d->EraseView_SB, Qt::LeftButton);
    EXPECT_EQ(d->cbSavedViews->count(), 1);
    answerNextInputDialog("Втори");
    QTest::mouseClick(d->NewView_SB, Qt::LeftButton);
    // The erased view had number 1 and is gone, yet the new one gets 2. SectionCount therefore
    // holds the last number given out, not how many views are left.
    EXPECT_EQ(d->cbSavedViews->currentData().toInt(), 2);
  }
  const std::string after = cp1251::decode(readFileBytes(folder / "TrvReports.ini"));
  EXPECT_EQ(after.find(key + "_1]"), std::string::npos);
  EXPECT_NE(after.find("[" + key + "_2]"), std::string::npos);
  EXPECT_NE(after.find("SectionCount=2"), std::string::npos);
}

TEST_F(SaveRepDialog, ASectionWithoutANumberReadsAsViewMinusOne) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Open reads it.
  std::ofstream(folder / "TrvReports.ini") << "[TRVViewMain]\r\nSectionCount=4\r\n[TRVViewABC]\r\nViewName=x\r\n"
                                              "[Other_1]\r\n[TRVView_K_7]\r\nUser=u\r\n";
  TSaveRepViewSettings views;
  views.Open(folder / "TrvReports.ini", "u");
  EXPECT_EQ(views.SectionCount(), 4);
  ASSERT_NE(views.FindView(-1), nullptr);
  EXPECT_EQ(views.FindView(-1)->ViewName, "x");
  ASSERT_NE(views.FindView(7), nullptr);
  // The name splits at its last underscore: TRVView_K_7 gives the key TRVView_K and the number 7.
  // This section has no ViewName, which reads as NONAME.
  EXPECT_EQ(views.FindView(7)->Key, "TRVView_K");
  EXPECT_EQ(views.FindView(7)->ViewName, "NONAME");
  EXPECT_EQ(views.FillViewNames("TRVView_K", "u").size(), 2u);
}

TEST_F(SaveRepDialog, TheEntryPointRunsOneDialogAndWithoutInitHasNoViews) {
  InitReportsUnit("", "");
  bool seen = false;
  // PrintStrGrid does not return while its dialog is open, so the checks are set up beforehand and
  // run inside it. The press of Quit at their end lets it return, and seen proves that they ran at
  // all.
  whenModal<TfrmSaveRep>([&](TfrmSaveRep* shown) {
    ASSERT_NE(frmSaveRep, nullptr);
    EXPECT_EQ(shown, frmSaveRep);
    seen = true;
    EXPECT_FALSE(frmSaveRep->cbSavedViews->isEnabled());
    EXPECT_FALSE(frmSaveRep->NewView_SB->isEnabled());
    EXPECT_EQ(frmSaveRep->Memo1->toPlainText(), "Заглавие");
    QTest::mouseClick(frmSaveRep->Quit_SB, Qt::LeftButton);
  });
  PrintStrGrid(grid, "Tarvix", "Заглавие", "", "");
  EXPECT_TRUE(seen);
  EXPECT_EQ(frmSaveRep, nullptr);
}

// A master table of properties and a detail table of their owners that follows the master's row.
class MasterDetail : public SaveRepDialog {
protected:
  // The base part comes first as it sets the hooks these tests also save through; its TearDown is
  // inherited.
  void SetUp() override {
    SaveRepDialog::SetUp();
    masterModel.setHorizontalHeaderLabels({"Имот", "Площ", "Скрита"});
    masterModel.appendRow({new QStandardItem("501.12"), new QStandardItem("1520"), new QStandardItem("x")});
    masterModel.appendRow({new QStandardItem("501.13"), new QStandardItem("80"), new QStandardItem("y")});
    masterModel.setHeaderData(1, Qt::Horizontal, QColor(Qt::yellow), Qt::BackgroundRole);  // starts unchecked
    master.setModel(&masterModel);
    master.setColumnHidden(2, true);
    master.setObjectName("dbgImoti");
    detail.setModel(&detailModel);
    detail.setObjectName("dbgOwners");
    // Connected after setModel, which gives the view a new selection model, and before the current
    // row is set, so that this first move already fills the detail. Clearing the model drops its
    // captions too, hence they are set again each time. Row 0 has two owners, row 1 none.
    QObject::connect(master.selectionModel(), &QItemSelectionModel::currentRowChanged, [this](const QModelIndex& i) {
      detailModel.clear();
      detailModel.setHorizontalHeaderLabels({"Собственик", "Дял"});
      if (i.row() == 0) {
        detailModel.appendRow({new QStandardItem("Иван"), new QStandardItem("1/2")});
        detailModel.appendRow({new QStandardItem("Мария"), new QStandardItem("1/2")});
      }
    });
    // Starting on the second record shows that the export goes through the master from its first
    // row and not from the current one.
    master.setCurrentIndex(masterModel.index(1, 0));
  }
  std::unique_ptr<TfrmSaveRep> masterDetailDialog() {
    auto d = std::make_unique<TfrmSaveRep>("", "");
    d->FillFromMasterDetail(std::make_unique<TItemViewGrid>(&master, true),
                            std::make_unique<TItemViewGrid>(&detail, false), "Собственост", "");
    d->show();
    return d;
  }
  // The models are declared before the views and so outlive them; the lambda on the master's
  // selection model writes into detailModel.
  QStandardItemModel masterModel, detailModel;
  QTableView master, detail;
};

TEST_F(MasterDetail, ColumnsOfTheGridsColourAreCheckedAndHiddenOnesNotOffered) {
  auto d = masterDetailDialog();
  ASSERT_EQ(d->CLB->count(), 2);
  EXPECT_EQ(d->CLB->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(d->CLB->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(d->CLBD_LB->count(), 2);
  EXPECT_FALSE(d->rbTextFile->isVisible());
}

TEST_F(MasterDetail, WordHasATablePerMasterRecordHeadedByItsDescription) {
  auto d = masterDetailDialog();
  // The area starts unchecked because of its caption's colour; checked here, it joins the
  // description as "Площ 1520".
  d->CLB->item(1)->setCheckState(Qt::Checked);
  chosen = QString::fromStdString((folder / "md.docx").string());
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  EXPECT_TRUE(d->isVisible());  // the master and detail export keeps the dialog open
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, folder / "md.docx");
  // The second property has no owners and still gets its table, with the description and the
  // captions alone.
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Имот 501.12, Площ 1520@I@S2", "Собственик | Дял", "Иван | 1/2",
                                           "Мария | 1/2", "Имот 501.13, Площ 80@I@S2", "Собственик | Дял"}));
  EXPECT_EQ(linesOf(lines, "TABLE").size(), 2u);
}

TEST_F(MasterDetail, ExcelHasADescriptionRowPerMasterRecordAndItsDetailRows) {
  auto d = masterDetailDialog();
  QTest::mouseClick(d->MSExcel_RB, Qt::LeftButton, {}, QPoint(5, 10));
  chosen = QString::fromStdString((folder / "md.xlsx").string());
  QTest::mouseClick(d->Save_SB, Qt::LeftButton);
  const Lines lines = runReader(XLSX_DUMP_SCRIPT, folder / "md.xlsx");
  // One title line: captions in row 3, the first description in row 5.
  EXPECT_EQ(linesOf(lines, "CELL:"),
            (Lines{"A1:Собственост:bold,vtop,border", "B1::", "A3:Собственик:bold,center,vtop,border",
                   "B3:Дял:bold,center,vtop,border", "A5:Имот 501.12:italic,vtop,wrap,border",
                   "B5::", "A6:Иван:vtop,border", "B6:1/2:vtop,border", "A7:Мария:vtop,border", "B7:1/2:vtop,border",
                   "A9:Имот 501.13:italic,vtop,wrap,border", "B9::"}));
  EXPECT_EQ(linesOf(lines, "MERGE:"), (Lines{"A1:B1", "A5:B5", "A9:B9"}));
}

}  // namespace save_rep_form_test
