// "Документи > Карта..." of a map with parcels, with the program's real windows: the sheet the
// preview lays the map on is the sheet the printer prints on, read back from the PDF file by
// poppler; a map that no sheet holds is refused with the ways to make it fit and the form stays, so
// that the scale it names prints; a print without preview starts from the sheet that holds it, not
// from the last print's. The form's number boxes show their numbers whole, and the printer dialog
// speaks Bulgarian where Qt's own catalogue leaves English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/application/qt_translations.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/print_preview_dlg.h"
#include "app/gui/reports/print/tests/pdf_reader.h"
#include "app/gui/reports/print/tests/showings.h"
#include "formkit/tests/message_box_answer.h"
#include "parcels_map_fixture.h"
#include "print_window.h"

namespace print_sheet_test {

namespace fs = std::filesystem;
using print_test::Showings;

// The sides of А4, А3 and А0 in points, as pdfinfo gives them (А3's short side is А4's long one).
constexpr double kA4Long = 841.89, kA3Long = 1190.55, kA0Short = 2383.94, kA0Long = 3370.39;

class PrintSheet : public program_test::ParcelsMapTest {
protected:
  void SetUp() override {
    ParcelsMapTest::SetUp();
    window_->show();
    OpenParcelsMap();
  }

  // The window typed into the form, X the northing, Y the easting, at the scale.
  static void TypeWindow(TMapPrintDlg& d, const char* scale, const char* xMax, const char* yMax) {
    d.edScale->setText(scale);
    for (auto [edit, text] : {std::pair{d.edXMin, "2000"}, {d.edYMin, "1000"}, {d.edXMax, xMax}, {d.edYMax, yMax}})
      edit->setText(text);
  }

  // Each number box shows its number whole; the sizes the form computes, from their start.
  static void ExpectWhole(TMapPrintDlg& d) {
    for (QLineEdit* edit : {d.edWidth, d.edHeight, d.edXMin, d.edYMin, d.edXMax, d.edYMax}) {
      const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
      EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()) + 4)
          << edit->objectName().toStdString() << " cuts " << edit->text().toStdString();
    }
    for (QLineEdit* edit : {d.edWidth, d.edHeight}) EXPECT_EQ(edit->cursorPosition(), 0);
  }

  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes_)
      if (box.caption == "Грешка") texts.push_back(box.text);
    return texts;
  }
};

TEST_F(PrintSheet, ThePrinterPrintsOnTheSheetThePreviewLaidTheMapOn) {
  window_->resize(1920, 1080);
  const fs::path pdf = dir_ / "карта.pdf";
  QString previewed, proposed;
  Showings<TMapPrintDlg> showings({[&](TMapPrintDlg& d) {
    TypeWindow(d, "1000", "2150", "1250");  // 250 x 150 mm
    EXPECT_EQ(d.edWidth->text() + " " + d.edHeight->text(), "250.000 150.000");
    ExpectWhole(d);
    // The preview opens on А4 landscape; the user lays the map on А3.
    whenModal<TPrintPreviewDlg>([&](TPrintPreviewDlg* preview) {
      previewed = preview->cbPageFormats->currentText() + " " + preview->cbLandscape->currentText();
      preview->cbPageFormats->setCurrentIndex(1);
      preview->acExit->trigger();
    });
    QTest::mouseClick(d.bnPreview, Qt::LeftButton);
    d.cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
    whenModal<QPrintDialog>([&](QPrintDialog* setup) {
      const QPageLayout layout = setup->printer()->pageLayout();
      proposed = layout.pageSize().name() + (layout.orientation() == QPageLayout::Landscape ? " пейзаж" : " портрет");
      program_test::PrintToFile(*setup, pdf);
    });
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
  }});
  Act("acPrintMap")->trigger();
  EXPECT_TRUE(showings.Done());
  EXPECT_EQ(previewed, "А4 Пейзаж");
  EXPECT_EQ(proposed, "A3 пейзаж") << "the printer dialog opens on the preview's sheet";
  ASSERT_TRUE(fs::exists(pdf));
  const print_test::PdfInfo info = print_test::InfoOf(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.widthPt, kA3Long, 0.5) << "landscape";
  EXPECT_NEAR(info.heightPt, kA4Long, 0.5);
  EXPECT_EQ(ErrorTexts(), std::vector<std::string>{});
}

TEST_F(PrintSheet, AMapNoSheetHoldsIsRefusedWithTheScaleThatPrintsItAndTheFormStays) {
  window_->resize(1366, 768);
  const fs::path pdf = dir_ / "лента.pdf";
  bool stayed = false;
  Showings<TMapPrintDlg> showings({[&](TMapPrintDlg& d) {
    TypeWindow(d, "1000", "2100", "2500");  // 1500 x 100 mm
    ExpectWhole(d);
    d.cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
    whenModal<QPrintDialog>([&](QPrintDialog* setup) { program_test::PrintToFile(*setup, pdf); });
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
    stayed = d.isVisible();
    EXPECT_FALSE(fs::exists(pdf)) << "nothing printed";
    // The scale the refusal names prints.
    d.edScale->setText("1300");
    whenModal<QPrintDialog>([&](QPrintDialog* setup) { program_test::PrintToFile(*setup, pdf); });
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
  }});
  Act("acPrintMap")->trigger();
  EXPECT_TRUE(showings.Done());
  EXPECT_TRUE(stayed) << "the form stays for the change";
  const std::vector<std::string> errors = ErrorTexts();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Картата не може да се събере в подадените размери на листа.\n", 0), 0u) << errors[0];
  // The printer's margins are its own: the sheet is named, its printable size follows.
  EXPECT_NE(errors[0].find("(А0 пейзаж) дава "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Изберете мащаб 1:1300 или по-дребен."), std::string::npos) << errors[0];
  ASSERT_TRUE(fs::exists(pdf));
  const print_test::PdfInfo info = print_test::InfoOf(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.widthPt, kA0Long, 0.5) << "the sheet that holds it";
  EXPECT_NEAR(info.heightPt, kA0Short, 0.5);
}

TEST_F(PrintSheet, APrintWithoutPreviewStartsFromTheSheetThatHoldsItNotFromTheLastPrints) {
  window_->resize(1920, 1080);
  const fs::path large = dir_ / "голяма.pdf", small = dir_ / "малка.pdf";
  // Two prints in a row straight to the printer: the map at 1:1000 on a sheet larger than А3, then
  // at 1:2500 in 100 x 60 mm, which А4 holds.
  const auto print = [&](const char* scale, const fs::path& pdf) {
    return [scale, pdf](TMapPrintDlg& d) {
      TypeWindow(d, scale, "2250", "1400");
      d.cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
      whenModal<QPrintDialog>([pdf](QPrintDialog* setup) { program_test::PrintToFile(*setup, pdf); });
      QTest::mouseClick(d.bnOK, Qt::LeftButton);
    };
  };
  Showings<TMapPrintDlg> showings({print("1000", large), print("2500", small)});
  Act("acPrintMap")->trigger();
  Act("acPrintMap")->trigger();
  EXPECT_TRUE(showings.Done());
  ASSERT_TRUE(fs::exists(large));
  ASSERT_TRUE(fs::exists(small));
  EXPECT_GT(std::max(print_test::InfoOf(large).widthPt, print_test::InfoOf(large).heightPt), kA3Long - 1);
  const print_test::PdfInfo info = print_test::InfoOf(small);
  EXPECT_NEAR(std::max(info.widthPt, info.heightPt), kA4Long, 0.5) << "А4, not the sheet of the print before";
  EXPECT_EQ(ErrorTexts(), std::vector<std::string>{});
}

// Every text of the dialog's labels, buttons and groups, shown or on a page not in sight.
std::vector<std::string> Texts(const QWidget& dialog) {
  std::vector<std::string> texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    texts.push_back(button->text().remove('&').toStdString());
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) texts.push_back(group->title().toStdString());
  return texts;
}

TEST_F(PrintSheet, ThePrinterDialogShowsQtsTextsInBulgarian) {
  ASSERT_TRUE(LoadQtTranslations(*QCoreApplication::instance()));
  std::vector<std::string> texts;
  Showings<TMapPrintDlg> showings({[&](TMapPrintDlg& d) {
    TypeWindow(d, "1000", "2100", "1200");
    d.cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
    whenModal<QPrintDialog>([&](QPrintDialog* setup) {
      texts = Texts(*setup);
      setup->reject();
    });
    QTest::mouseClick(d.bnOK, Qt::LeftButton);
    d.reject();
  }});
  Act("acPrintMap")->trigger();
  // The other tests see Qt untranslated.
  qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
  EXPECT_TRUE(showings.Done());
  ASSERT_FALSE(texts.empty()) << "the printer dialog came up";
  const struct {
    const char* english;
    const char* bulgarian;
  } cases[] = {{"Double Sided Printing", "Двустранен печат"},
               {"Off", "Изключен"},
               {"Long side binding", "Подвързване по дългата страна"},
               {"Short side binding", "Подвързване по късата страна"},
               {"Cancel", "Отказ"}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::count(texts.begin(), texts.end(), c.english), 0) << c.english;
    EXPECT_GT(std::count(texts.begin(), texts.end(), c.bulgarian), 0) << c.bulgarian;
  }
}

}  // namespace print_sheet_test
