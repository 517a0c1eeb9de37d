// The sketches with regulation over a real map folder with the cadastre layer and the regulation
// layer (contours with and without a parcel, assignments, places to be added, orders), their
// templates built beside the program and their documents read back with python-docx: the
// property with its regulation and a map without any, the contour with its neighbours and the
// owners of each property in its copy; the dialog's mode by the template's layers, its searches,
// refusals and picks without a register row.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/imot_reg_dialog.h"
#include "app/gui/reports/word/reg_skica_document.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "formkit/word_report.h"
#include "platform/db/query.h"

namespace reg_skica_test {

using calendar::DayOfDate;
using reports_test::Has;
using reports_test::kNow;
using reports_test::Lines;
using reports_test::RowsUnder;

const std::string kRegulationHeader =
    "Регулация | Квартал | Парцел | УПИ | Площ на УПИ | Отредена площ | Заповед | Дата";
const std::string kPlacesHeader = "УПИ | Площ на мястото | Площ на УПИ";

// Template indices in the catalogue, by file name.
constexpr int kContourTemplate = 0, kPropertyTemplate = 1;
using reports_test::kContourType;

class RegSkicaTest : public reports_test::RegulationSketchTest {
protected:
  void SetUp() override {
    RegulationSketchTest::SetUp();
    UseTemplates({"reg_kontur", "skica_reg"});
  }
  std::unique_ptr<TRepImotRegDlg> Dialog(int index) {
    auto dialog = std::make_unique<TRepImotRegDlg>(nullptr, index, Services());
    dialog->Now = [] { return kNow; };
    return dialog;
  }
  // The lines between two lines of the document, or to the end of its text.
  static Lines Between(const Lines& lines, const std::string& from, const std::string& to = "") {
    const auto first = std::find(lines.begin(), lines.end(), from);
    if (first == lines.end()) return {"<" + from + " missing>"};
    const auto last = std::find_if(
        first + 1, lines.end(), [&](const std::string& line) { return line == to || line.rfind("BOOKMARK:", 0) == 0; });
    return Lines(first + 1, last);
  }
};

TEST_F(RegSkicaTest, ThePropertyDocumentHoldsItsRegulationOwnersNeighboursAndBuildings) {
  Regulation();
  auto dialog = Dialog(kPropertyTemplate);
  dialog->UserFields().item(0, 1)->setText("15.06.2026");
  dialog->UserFields().item(2, 1)->setText("15");  // an "a" field: not written by this sketch
  const Lines lines = Printed(*dialog, "502.123");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(lines[0], "P:СКИЦА №  на поземлен имот 502.123 с регулация");
  EXPECT_EQ(lines[1], "P:Издадена на 15.06.2026 за  ");
  // The Latin EKATTE in decimal.
  EXPECT_EQ(lines[2], "P:Село, община Община Тест, област Област Тест, ЕКАТТЕ 1234");
  EXPECT_EQ(lines[3], "P:Район 502, имот 123, сграда 0, обект 0");
  EXPECT_EQ(lines[5], "P:Площ по кадастралната карта: 1200.0 кв.м");
  EXPECT_TRUE(Has(lines, "P:Вид територия: Урбанизирана територия /  ; начин на трайно ползване:   /  ; категория: 3"));
  const Lines rows = linesOf(lines, "ROW:");
  // Every right of the property that holds now, the first row tested too.
  const auto owners = std::find(rows.begin(), rows.end(),
                                "Собственик | Идентификатор | Адрес | Право | Идеална част | Документ | Издател");
  ASSERT_NE(owners, rows.end());
  ASSERT_GE(rows.end() - owners, 4);
  EXPECT_EQ(*(owners + 1),
            "Мария Текуща Физическо лице   | 7001012222 |    | (1) Собственост | 1/3 | "
            "Нотариален акт № 12 т. III д.   рег.   кн.   от 01.05.2025 | Служба по вписванията");
  EXPECT_EQ((owners + 2)->rfind("Георги Ползвател Физическо лице   | 9001014444 |    | (3) Право на ползване", 0), 0u);
  // The contours it is assigned to: the parcel in Roman numerals, a contour without parcel by
  // its block alone, an order without a date empty.
  EXPECT_EQ(*(owners + 3), "Регулация | Квартал | Парцел | УПИ | Площ на УПИ | Отредена площ | Заповед | Дата");
  EXPECT_EQ(*(owners + 4), "1 | 12 | IV | 12.IV | 1800.0 | 1100.2 | 77 | 01.03.2024");
  EXPECT_EQ(*(owners + 5), "1 | 12 |   | 12 | 1800.0 | 100.0 | 0 |  ");
  EXPECT_EQ(*(owners + 6), "УПИ | Площ на мястото | Площ на УПИ");
  EXPECT_EQ(*(owners + 7), "12 | 12.5 | 1800.0");
  // The neighbours and buildings as in the property sketch.
  EXPECT_EQ(Between(lines, "P:Съседи", "P:Сгради в имота").size(), 7u);
  EXPECT_TRUE(Has(lines, "P:502.124 Урбанизирана територия       1234.5"));
  EXPECT_EQ(*(owners + 9), "502.123.1 | Масивна |   /   |   | 120.0");
  EXPECT_EQ(linesOf(lines, "PICTURE:"), Lines{"5760000:4320000"});
}

TEST_F(RegSkicaTest, APropertyWithoutRegulationRowsAndAMapWithoutRegulation) {
  Regulation();
  {
    SCOPED_TRACE("no assignment and no place: each block's row keeps every cell, empty");
    Land(502, 126, Polygon({7000, 7000}, 10, 10), 100);
    auto dialog = Dialog(kPropertyTemplate);
    const Lines lines = Printed(*dialog, "502.126");
    const Lines regulation = RowsUnder(lines, kRegulationHeader), places = RowsUnder(lines, kPlacesHeader);
    ASSERT_EQ(regulation.size(), 1u);
    EXPECT_EQ(cellsOf(regulation[0]), (Lines{" ", "", "", "", "", "", "", ""}));
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(cellsOf(places[0]), (Lines{" ", "", ""}));
  }
  std::filesystem::remove_all(reports_);
  {
    SCOPED_TRACE("the map without its regulation layer: the message and the rest of the document");
    doc_->SetRegister(kRegulationLid, nullptr);
    auto dialog = Dialog(kPropertyTemplate);
    const Lines lines = Printed(*dialog, "502.123");
    EXPECT_EQ(messages_, Lines{"Не съществува слой регулация"});
    EXPECT_EQ(lines[3], "P:Район 502, имот 123, сграда 0, обект 0");
    // No layer, no rows: the blocks as for a property without any, no template filler left.
    EXPECT_EQ(RowsUnder(lines, kRegulationHeader), Lines{"  |  |  |  |  |  |  | "});
    EXPECT_EQ(RowsUnder(lines, kPlacesHeader), Lines{"  |  | "});
    EXPECT_TRUE(Has(lines, "P:502.124 Урбанизирана територия       1234.5"));
    EXPECT_EQ(linesOf(lines, "PICTURE:"), Lines{"5760000:4320000"});
  }
}

TEST_F(RegSkicaTest, TheContourDocumentHoldsItsNeighboursAndThePropertiesWithTheirOwnersInEachCopy) {
  Regulation();
  ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
  auto dialog = Dialog(kContourTemplate);
  ASSERT_TRUE(dialog->ContourMode());
  dialog->UserFields().item(1, 1)->setText("Иван");
  const Lines lines = Printed(*dialog, "1.12.4");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(lines[0], "P:СКИЦА на УПИ 12.IV");
  EXPECT_EQ(lines[1], "P:Издадена на   за Иван");
  EXPECT_EQ(lines[2], "P:Село, община Община Тест, област Област Тест, ЕКАТТЕ 1234");
  EXPECT_EQ(lines[3], "P:Регулация 1, квартал 12, парцел IV, площ 1800.0 кв.м, заповед 77 от 01.03.2024");
  // The boundary chains first, their contour line a hidden blank, then the neighbouring contour
  // once; the master gone.
  const std::string boundary = "P:Граница: Регулационна линия", emptyRow = "P: ";
  EXPECT_EQ(Between(lines, "P:Съседни контури", "P:Отредени имоти"),
            (Lines{boundary, emptyRow, boundary, emptyRow, "P:12", "P:    регулация 1, квартал 12, парцел  ", "P:"}));
  // The assigned properties in number order, each with its current owners of every right.
  EXPECT_EQ(Between(lines, "P:Отредени имоти", "P:Придаваеми места"),
            (Lines{"P:502.123 (район 502, имот 123, сграда 0, обект 0)  , площ 1200.0, отредена 1100.2",
                   "P:    Мария Текуща Физическо лице  , 7001012222,   , (1) Собственост, 1/3",
                   "P:      Нотариален акт № 12 от 01.05.2025, Служба по вписванията",
                   "P:    Георги Ползвател Физическо лице  , 9001014444,   , (3) Право на ползване, 1/3",
                   "P:      Нотариален акт № 14 от 01.05.2025, Служба по вписванията",
                   "P:502.125 (район 502, имот 125, сграда 0, обект 0)  , площ 100.0, отредена 300.0",
                   "P:    Иван Трети Физическо лице  , 6001015555,   , (1) Собственост, 1/3",
                   "P:      Нотариален акт № 31 от 01.01.2024, Служба по вписванията", "P:"}));
  // The place to be added: its owner's right ended, so its owners block is a hidden blank.
  EXPECT_EQ(Between(lines, "P:Придаваеми места", ""),
            (Lines{"P:502.124 (район 502, имот 124, сграда 0, обект 0)  , площ 1200.0, придаваема 40.0", "P: ", "P:"}));
}

TEST_F(RegSkicaTest, AContourWithoutParcelOrAssignmentsLeavesNothingOfItsBlocks) {
  Regulation();
  ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
  auto dialog = Dialog(kContourTemplate);
  const Lines lines = Printed(*dialog, "1.12");  // the first in number order: 12 before 12.IV
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "P:СКИЦА на УПИ 12");
  EXPECT_EQ(lines[3], "P:Регулация 1, квартал 12, парцел  , площ 1800.0 кв.м, заповед 0 от  ");
  const Lines assigned = Between(lines, "P:Отредени имоти", "P:Придаваеми места");
  ASSERT_EQ(assigned.size(), 6u);
  EXPECT_EQ(assigned[0], "P:502.123 (район 502, имот 123, сграда 0, обект 0)  , площ 1200.0, отредена 100.0");
  std::filesystem::remove_all(reports_);
  // A neighbouring polygon without its contour gets its row with nothing in it.
  PolygonBeside(*regLayer_, kContourType, contourC_, {8000, 8000}, 20, 20);
  const Lines apart = Printed(*dialog, "1.13");
  ASSERT_FALSE(apart.empty());
  EXPECT_EQ(apart[0], "P:СКИЦА на УПИ 13.I");
  const Lines neighbours = Between(apart, "P:Съседни контури", "P:Отредени имоти");
  ASSERT_GE(neighbours.size(), 3u);
  EXPECT_EQ(Lines(neighbours.end() - 3, neighbours.end()),
            (Lines{"P: ", "P:    регулация  , квартал  , парцел  ", "P:"}));
  EXPECT_EQ(Between(apart, "P:Отредени имоти", "P:Придаваеми места"), Lines{"P:"});
  EXPECT_EQ(Between(apart, "P:Придаваеми места", ""), Lines{"P:"});
}

// A polygon without its register row ends the filling naming it.
TEST_F(RegSkicaTest, AnObjectWithoutItsRowEndsTheFillingNamingIt) {
  Regulation();
  const int bareContour = Polygon(*regLayer_, kContourType, {9000, 9000}, 20, 20);
  const int bareParcel = Polygon({5000, 5000}, 20, 20);
  struct Case {
    int lid;
    void (*fill)(TWTReport&, const TRegSkicaSource&);
    const char* templateFile;
    int info;
    std::string message;
  };
  const Case cases[] = {
      {kRegulationLid, FillRegConturBookmarks, "reg_kontur.docx", bareContour,
       "Полигон " + std::to_string(bareContour) + " няма регулационен контур в базата данни."},
      {kCadastreLid, FillRegImotBookmarks, "skica_reg.docx", bareParcel,
       "Контур " + std::to_string(bareParcel) + " няма имот в кадастралната база данни."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateFile);
    ASSERT_TRUE(doc_->SetCurrentLayer(c.lid, true));
    TWTReport report;
    report.IgnoreMissing = true;
    ASSERT_TRUE(report.LoadTemplate(templates_ / c.templateFile));
    try {
      c.fill(report, {*doc_, Services(), c.info, kNow});
      ADD_FAILURE() << "filled";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// An invalid document kind of an owner's right ends the filling with the classifier's message.
TEST_F(RegSkicaTest, AnInvalidDocumentKindEndsTheFillingAndSavesNothing) {
  Regulation();
  Right(third_, Person("Грешен Документ", "1111111111"), 1, DayOfDate({2024, 1, 1}), std::nullopt, "41");
  db::Query(Cad().Database, "UPDATE DOCS SET DOCTYPE = 99 WHERE DOCNUM = '41'").exec();
  auto dialog = Dialog(kPropertyTemplate);
  dialog->edImotNomer->setText("502.125");
  ASSERT_TRUE(dialog->FindButtonClick());
  EXPECT_FALSE(dialog->Print());
  EXPECT_EQ(messages_, Lines{"Невалиден код 99 за класификатор от тип 8"});
  EXPECT_TRUE(Files(reports_).empty());
}

TEST(PolygonSketchEnablingTest, FindWaitsForANumberTheColourForTheHatchItsButtonForBoth) {
  using E = TPolygonSketchForm::Enabling;
  struct Case {
    bool typed, hatch, custom;
    E expected;
  };
  const Case cases[] = {
      {false, false, false, {false, false, false}},
      {true, false, false, {true, false, false}},
      {true, true, false, {true, true, false}},
      {false, true, true, {false, true, true}},
      // The colour box stays checked while only disabled: its button goes.
      {true, false, true, {true, false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TPolygonSketchForm::EnablingOf(c.typed, c.hatch, c.custom), c.expected) << c.typed << c.hatch << c.custom;
}

void WhenShown(const std::function<void()>& step) { QTimer::singleShot(0, step); }

TEST_F(RegSkicaTest, TheModeComesFromTheTemplatesLayers) {
  struct Case {
    int index;
    bool contour;
    const char* caption;
    const char* group;
  };
  for (const Case& c : {Case{kContourTemplate, true, "Скица на регулационен контур", "Регулационен контур"},
                        Case{kPropertyTemplate, false, "Скица на имот с регулация", "Имот"}}) {
    SCOPED_TRACE(c.caption);
    auto dialog = Dialog(c.index);
    EXPECT_EQ(dialog->ContourMode(), c.contour);
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog->grpImot->title().toStdString(), c.group);
    EXPECT_EQ(dialog->CBImotHatch->text().toStdString(), "Щриховане на полигона");
    bool addressShown = false, printable = true, findable = true;
    WhenShown([&] {
      addressShown = dialog->edImotAddr->isVisible() && dialog->lbAddress->isVisible();
      printable = dialog->PrintButton().isEnabled();
      findable = dialog->FindButton->isEnabled();
      dialog->edImotNomer->setText("1");
      EXPECT_TRUE(dialog->FindButton->isEnabled());
      dialog->CloseButton().click();
    });
    EXPECT_EQ(dialog->Execute(0), 0);
    EXPECT_EQ(addressShown, !c.contour);
    EXPECT_FALSE(printable);
    EXPECT_FALSE(findable);
  }
}

TEST_F(RegSkicaTest, SearchesInEachModeRefuseWhatNamesNothing) {
  Regulation();
  struct Case {
    int index;
    const char* typed;
    const char* message;  // empty: found
  };
  const Case cases[] = {
      {kPropertyTemplate, "502.123", ""},
      {kPropertyTemplate, "502", "Некоректен номер на имот"},
      {kPropertyTemplate, "0.123", "Некоректен номер на имот"},
      {kPropertyTemplate, "502.12a", "Некоректен номер на имот"},
      {kPropertyTemplate, "502.999", "Имотът не е намерен"},
      {kContourTemplate, "1.12.4", ""},
      {kContourTemplate, "1.12.4.0.9", ""},  // the fifth part is ignored
      {kContourTemplate, "1", "Некоректен номер на регулационен контур"},
      {kContourTemplate, "1.12 ", "Некоректен номер на регулационен контур"},
      {kContourTemplate, "1.14", "Регулационният контур не е намерен"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(doc_->SetCurrentLayer(c.index == kContourTemplate ? kRegulationLid : kCadastreLid, true));
    auto dialog = Dialog(c.index);
    ExpectSearch(*dialog, c.typed, c.message);
    if (dialog->Found()) {
      EXPECT_EQ(dialog->PickedPolygon(), c.index == kContourTemplate ? contourA_ : own_);
    }
  }
}

// A pick without a register row leaves nothing to print: the texts of the one before would name
// another object.
TEST_F(RegSkicaTest, PicksShowTheObjectAndAPickWithoutARowEmptiesTheNumber) {
  Regulation();
  const int bare = Polygon(*regLayer_, kContourType, {9000, 9000}, 20, 20);
  ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
  auto dialog = Dialog(kContourTemplate);
  const auto pickRound = [&](int info, const std::function<void()>& step) {
    WhenShown([&] {
      step();
      dialog->PickButton().click();
    });
    EXPECT_EQ(dialog->Execute(0), ReportDialog::kWantsMap);
    dialog->SetLastPrimitive(info);
  };
  pickRound(contourA_, [] {});
  pickRound(bare, [&] {
    EXPECT_EQ(dialog->edImotNomer->text().toStdString(), "12.IV");
    EXPECT_TRUE(dialog->PrintButton().isEnabled());
  });
  bool printable = true;
  WhenShown([&] {
    printable = dialog->PrintButton().isEnabled();
    EXPECT_TRUE(dialog->edImotNomer->text().isEmpty());
    dialog->CloseButton().click();
  });
  dialog->Execute(0);
  EXPECT_FALSE(printable);
  EXPECT_EQ(messages_, Lines{"Избраният полигон няма регулационен контур в базата данни."});
  // The property mode's pick of a polygon without a property.
  ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
  auto property = Dialog(kPropertyTemplate);
  messages_.clear();
  WhenShown([&] { property->PickButton().click(); });
  property->Execute(0);
  property->SetLastPrimitive(own_);
  WhenShown([&] {
    EXPECT_EQ(property->edImotNomer->text().toStdString(), "502.123");
    property->PickButton().click();
  });
  property->Execute(0);
  property->SetLastPrimitive(Polygon({5000, 5000}, 20, 20));
  WhenShown([&] {
    printable = property->PrintButton().isEnabled();
    property->CloseButton().click();
  });
  property->Execute(0);
  EXPECT_FALSE(printable);
  EXPECT_EQ(messages_, Lines{"Избраният контур няма имот в кадастралната база данни."});
}

}  // namespace reg_skica_test
