// The property sketch over a real map folder and cadastre database with the template built beside
// the program, its documents read back with python-docx: the property's data and outline, owners
// by the current-right test at a fixed now, neighbours with their owners, the buildings, the
// picture; the dialog's number parser, finding, the refused pick and its enabling rules; the group
// run into a scratch folder.
#include <QCheckBox>
#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <optional>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/gui/reports/word/skica_dialog.h"
#include "app/gui/reports/word/skica_document.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/word_report.h"
#include "platform/docx/docx_package.h"
#include "platform/docx/tests/independent_reader.h"
#include "shapecore/chain_generate.h"
#include "shapecore/polygon_forming.h"

namespace skica_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using calendar::DayOfDate;

using reports_test::kNow;

class SkicaTest : public reports_test::SketchTest {
protected:
  void SetUp() override {
    SketchTest::SetUp();
    UseTemplates({"skica"});
  }
  std::unique_ptr<TRepWordSkicaDlg> Dialog() {
    auto dialog = std::make_unique<TRepWordSkicaDlg>(nullptr, 0, Services());
    dialog->Now = [] { return kNow; };
    return dialog;
  }
};

using reports_test::Has;
using reports_test::RowsUnder;

TEST_F(SkicaTest, TheDocumentHoldsThePropertyItsCurrentOwnersNeighboursBuildingsAndPicture) {
  Properties();
  auto dialog = Dialog();
  dialog->UserFields().item(0, 1)->setText("15.06.2026");
  dialog->UserFields().item(2, 1)->setText("15");
  const Lines lines = Printed(*dialog, "502.123");
  ASSERT_FALSE(lines.empty());
  // Header: both kinds of free field, the map's texts and the padded EKATTE code.
  EXPECT_EQ(lines[0], "P:СКИЦА № 15 на поземлен имот 502.123");
  EXPECT_EQ(lines[1], "P:Издадена на 15.06.2026 за  ");
  EXPECT_EQ(lines[2], "P:Село, община Община Тест, област Област Тест, ЕКАТТЕ 01234");
  // Property data: parts, areas by document (shortest) and by map (one decimal).
  EXPECT_EQ(lines[3], "P:Район 502, имот 123, сграда 0, обект 0");
  EXPECT_EQ(lines[6], "P:Площ по документ: 1500 кв.м, площ по кадастралната карта: 1200.0 кв.м");
  EXPECT_TRUE(Has(lines, "P:Вид територия: Урбанизирана територия /  ; начин на трайно ползване:   /  ; категория: 3"));
  // Not a building: the building's fields print as nothing, not as the template's filler.
  EXPECT_TRUE(Has(lines, "P:Сграда:  ,   /  , построена  , в имот  , етажи  , обекти  , помещения  "));
  // Points: the four corners, X the northing.
  const Lines points = linesOf(lines, "ROW:");
  ASSERT_GE(points.size(), 5u);
  EXPECT_EQ(points[0], "№ | Точка | X | Y");
  // No chain of these carries point numbers: every PointIdent is a hidden blank.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(points[k].substr(0, 7), std::to_string(k) + " |   |") << points[k];
  const Lines corners(points.begin() + 1, points.begin() + 5);
  for (const char* corner :
       {"2000.000 | 1000.000", "2000.000 | 1040.000", "2030.000 | 1040.000", "2030.000 | 1000.000"})
    EXPECT_EQ(std::count_if(corners.begin(), corners.end(),
                            [&](const std::string& row) { return row.find(corner) != std::string::npos; }),
              1)
        << corner;
  // Owners: ownership rights only, and only the one current at now; the first row is tested too.
  const auto owners = std::find(points.begin(), points.end(),
                                "Собственик | Идентификатор | Адрес | Право | Идеална част | Документ | Издател");
  ASSERT_NE(owners, points.end());
  ASSERT_NE(owners + 1, points.end());
  EXPECT_EQ(*(owners + 1),
            "Мария Текуща Физическо лице   | 7001012222 |    | (1) Собственост | 1/3 | "
            "Нотариален акт № 12 т. III д.   рег.   кн.   от 01.05.2025 | Служба по вписванията");
  EXPECT_EQ(*(owners + 2), "Номер | Конструкция | Предназначение | Етажи | Площ");
  // Buildings: the one without a polygon has no area, et 0 no floors.
  EXPECT_EQ(*(owners + 3), "502.123.1 | Масивна |   /   |   | 120.0");
  EXPECT_EQ(*(owners + 4), "502.123.2 | Масивна |   /   | 2 |  ");
  // Neighbours: the boundary chains first, then the neighbour once, with all its rights.
  const auto neighbours = std::find(lines.begin(), lines.end(), "P:Съседи");
  ASSERT_NE(neighbours, lines.end());
  Lines between(neighbours + 1, std::find(neighbours, lines.end(), "P:Сгради в имота"));
  // A boundary has no owners: its owner line is a hidden blank, not the template's commas; the
  // master is gone, the end marker stays.
  const std::string boundary = "P:Граница: Граница на поземлен имот     ";
  const std::string noOwners = "P: ";
  EXPECT_EQ(between, (Lines{boundary, noOwners, boundary, noOwners, "P:502.124 Урбанизирана територия       1234.5",
                            "P:    Стоян Ендов Физическо лице Починал, 5001011111,   , (1) Собственост, "
                            "Нотариален акт № 21 т. III д.   рег.   кн.  ",
                            "P:"}));
  // The picture and its scale.
  EXPECT_TRUE(
      std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("P:Мащаб 1 : ", 0) == 0; }));
  // 160 x 120 mm in EMU, framed.
  EXPECT_EQ(linesOf(lines, "PICTURE:"), Lines{"5760000:4320000"});
  EXPECT_EQ(linesOf(lines, "BORDER:"), Lines{"yes"});
}

const std::string kOwnersHeader = "Собственик | Идентификатор | Адрес | Право | Идеална част | Документ | Издател";
const std::string kBuildingsHeader = "Номер | Конструкция | Предназначение | Етажи | Площ";

TEST_F(SkicaTest, ABuildingsSketchAndTheOwnersOfEveryKind) {
  Properties();
  {
    SCOPED_TRACE("all rights: the current ownership and the current use, in the order of their types");
    auto dialog = Dialog();
    dialog->chkOnlySobstvenost->setChecked(false);
    const Lines lines = Printed(*dialog, "502.123");
    EXPECT_EQ(RowsUnder(lines, kOwnersHeader),
              (Lines{"Мария Текуща Физическо лице   | 7001012222 |    | (1) Собственост | 1/3 | "
                     "Нотариален акт № 12 т. III д.   рег.   кн.   от 01.05.2025 | Служба по вписванията",
                     "Георги Ползвател Физическо лице   | 9001014444 |    | (3) Право на ползване | 1/3 | "
                     "Нотариален акт № 14 т. III д.   рег.   кн.   от 01.05.2025 | Служба по вписванията"}));
  }
  fs::remove_all(reports_);
  {
    SCOPED_TRACE("a building: its own data, an empty date and floors, no land data, no owners");
    auto dialog = Dialog();
    const Lines lines = Printed(*dialog, "502.123.1");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "P:СКИЦА №   на поземлен имот 502.123.1");
    EXPECT_TRUE(Has(lines, "P:Сграда: Масивна,   /  , построена  , в имот 502.123, етажи  , обекти 0, помещения 0"));
    // No land data: the fields print as nothing, not as the template's filler.
    EXPECT_TRUE(Has(lines, "P:Вид територия:   /  ; начин на трайно ползване:   /  ; категория:  "));
    // No owner and no building on it: each block's row keeps every cell, empty, the first holding
    // the hidden blank.
    const Lines owners = RowsUnder(lines, kOwnersHeader), buildings = RowsUnder(lines, kBuildingsHeader);
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(cellsOf(owners[0]), (Lines{" ", "", "", "", "", "", ""}));
    ASSERT_EQ(buildings.size(), 1u);
    EXPECT_EQ(cellsOf(buildings[0]), (Lines{" ", "", "", "", ""}));
  }
}

// A code the register holds prints, named where the classifier has it and as the code where it has
// not: a sketch never shows a blank for a value the data holds.
TEST_F(SkicaTest, AClassifierCodeWithoutItsNamePrintsAsTheCode) {
  Properties();
  TSDImotPozemlenData land;
  Cad().Imoti().GetImotPozemlen(ownId_, land);
  land.ntp = 9876;
  land.ntp_n14 = 0;
  Cad().Imoti().EditImotPozemlen(ownId_, land, false);
  auto dialog = Dialog();
  const Lines lines = Printed(*dialog, "502.123");
  EXPECT_TRUE(
      Has(lines, "P:Вид територия: Урбанизирана територия /  ; начин на трайно ползване: 9876 /  ; категория: 3"))
      << testing::PrintToString(lines);
}

// Chains that carry point numbers give them to the "Точка" column, each beside the corner it numbers.
TEST_F(SkicaTest, ThePointNumbersOfTheOutlinesChainsFillThePointColumn) {
  Properties();
  // Each corner of the property numbered 100 + its easting's metres past 1000 + its northing's past 2000.
  const auto numberOf = [](const TUPoint& p) { return 100000 + int(p.x - 1000) * 100 + int(p.y - 2000); };
  layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  TPrimitivePG& pg = *layer_->Get_PG();
  ASSERT_TRUE(pg.FindRecord(own_));
  std::vector<int> chains;
  for (int i = 0; i < pg.Get_ChainsCount(); ++i) chains.push_back(std::abs(pg.Get_Chains(i)));
  ASSERT_FALSE(chains.empty());
  TPrimitiveCH& ch = *layer_->Get_CH();
  for (const int chain : chains) {
    ASSERT_TRUE(ch.FindRecord(chain));
    ch.ModifyRecord();
    for (int i = 0; i < ch.Get_PointsCount(); ++i) ch.Set_PointsInfos(i, numberOf(ch.Get_Points(i)));
    ch.PostRecord(true, true);
  }
  layer_->ApplyRedaction();
  auto dialog = Dialog();
  const Lines lines = Printed(*dialog, "502.123");
  const Lines points = linesOf(lines, "ROW:");
  ASSERT_GE(points.size(), 5u);
  EXPECT_EQ(points[0], "№ | Точка | X | Y");
  for (int k = 1; k <= 4; ++k) {
    const Lines cells = cellsOf(points[k]);
    ASSERT_EQ(cells.size(), 4u) << points[k];
    const TUPoint corner{std::stod(cells[3]), std::stod(cells[2])};
    EXPECT_EQ(cells[1], std::to_string(numberOf(corner))) << points[k];
  }
}

// The hatch colour picked in the dialog is the colour the picture prints: red, not blue.
TEST_F(SkicaTest, ARedHatchPickedInTheDialogPrintsRed) {
  Properties();
  auto dialog = Dialog();
  dialog->CBImotHatch->setChecked(true);
  dialog->cbCustomColor->setChecked(true);
  QTimer::singleShot(0, [&] {
    dialog->ColorDialog1->setCurrentColor(Qt::red);
    dialog->ColorDialog1->accept();
  });
  dialog->btnCustomColorPick->click();
  ASSERT_EQ(dialog->ColorDialog1->currentColor(), QColor(Qt::red));
  Printed(*dialog, "502.123");
  const auto files = Files(reports_);
  ASSERT_EQ(files.size(), 1u);
  const docx::DocxPackage package = docx::DocxPackage::Read(files[0]);
  const std::string& png = package.Get("word/media/picture1.png");
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  // Kept as the program keeps colours, red in the lowest byte.
  EXPECT_EQ(dialog->HatchColour, 0x0000FF);
  int red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_GT(red, 100);
}

TEST_F(SkicaTest, APolygonWithoutAPropertyEndsTheFillingNamingIt) {
  Properties();
  const int bare = Polygon({5000, 5000}, 20, 20);
  TWTReport report;
  report.IgnoreMissing = true;
  ASSERT_TRUE(report.LoadTemplate(templates_ / "skica.docx"));
  try {
    FillSkicaBookmarks(report, {*doc_, Cad(), Services(), bare, true, kNow});
    ADD_FAILURE() << "filled";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Контур " + std::to_string(bare) + " няма имот в кадастралната база данни.");
  }
}

}  // namespace skica_test

namespace skica_test {

using Parts = std::optional<std::array<std::int32_t, 4>>;

TEST(SkicaNumberTest, OnlyDigitsAndPointsWithoutEmptyPartsMakeANumber) {
  const std::pair<const char*, Parts> cases[] = {
      {"502.123", std::array<std::int32_t, 4>{502, 123, 0, 0}},
      {"502.123.4.7", std::array<std::int32_t, 4>{502, 123, 4, 7}},
      {"502.123.4.7.9", std::array<std::int32_t, 4>{502, 123, 4, 7}},  // the fifth part is ignored
      {"502.", std::array<std::int32_t, 4>{502, 0, 0, 0}},
      {"502", std::array<std::int32_t, 4>{502, 0, 0, 0}},
      {"", std::array<std::int32_t, 4>{0, 0, 0, 0}},
      {"12..3", std::nullopt},
      {".12", std::nullopt},
      {"502 .123", std::nullopt},
      {"-502.1", std::nullopt},
      {"502.1a", std::nullopt},
      {"2147483648.1", std::nullopt},  // beyond the int range
      {"2147483647.1", std::array<std::int32_t, 4>{2147483647, 1, 0, 0}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(TRepWordSkicaDlg::ParseNumber(text), expected) << text;
}

void WhenShown(const std::function<void()>& step) { QTimer::singleShot(0, step); }

class SkicaDialogTest : public SkicaTest {
protected:
  // One showing: the step while it is shown, then "Затвори".
  int RunShown(TRepWordSkicaDlg& dialog, const std::function<void()>& step) {
    WhenShown([&] {
      step();
      dialog.CloseButton().click();
    });
    return dialog.Execute(0);
  }
};

TEST_F(SkicaDialogTest, PrintingWaitsForAPropertyOnItsPageAndTheHatchColourForTheHatch) {
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Скица на имот");
  std::vector<bool> printable;
  RunShown(*dialog, [&] {
    EXPECT_TRUE(dialog->edImotNomer->text().isEmpty());
    EXPECT_TRUE(dialog->edImotAddr->isReadOnly());
    EXPECT_FALSE(dialog->FindButton->isEnabled());
    printable.push_back(dialog->PrintButton().isEnabled());
    dialog->pcSkici->setCurrentWidget(dialog->tsGroup);
    printable.push_back(dialog->PrintButton().isEnabled());
    dialog->pcSkici->setCurrentWidget(dialog->tsImot);
    printable.push_back(dialog->PrintButton().isEnabled());
    dialog->edImotNomer->setText("5");
    EXPECT_TRUE(dialog->FindButton->isEnabled());
    // The colour waits for the hatch; its button for both.
    EXPECT_FALSE(dialog->cbCustomColor->isEnabled());
    EXPECT_TRUE(dialog->btnCustomColorPick->isHidden());
    dialog->CBImotHatch->setChecked(true);
    EXPECT_TRUE(dialog->cbCustomColor->isEnabled());
    EXPECT_TRUE(dialog->btnCustomColorPick->isHidden());
    dialog->cbCustomColor->setChecked(true);
    EXPECT_FALSE(dialog->btnCustomColorPick->isHidden());
    dialog->CBImotHatch->setChecked(false);
    EXPECT_FALSE(dialog->cbCustomColor->isEnabled());
    EXPECT_TRUE(dialog->btnCustomColorPick->isHidden());
    // The screenshot of the page of one property.
    dialog->grab().save(QString::fromStdString((dir_ / "skica_dialog.png").string()));
  });
  EXPECT_EQ(printable, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(dialog->cbPntsNumbers->isChecked());
  EXPECT_TRUE(dialog->cbLineDists->isChecked());
  EXPECT_TRUE(dialog->chkOnlySobstvenost->isChecked());
  if (const char* keep = std::getenv("SKICA_SCREENSHOT"))
    fs::copy_file(dir_ / "skica_dialog.png", keep, fs::copy_options::overwrite_existing);
}

TEST_F(SkicaDialogTest, ANumberIsFoundOnlyWhenItNamesAProperty) {
  Properties();
  struct Case {
    const char* typed;
    bool found;
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {"502.123", true, "", "502.123"},
      {"502.123.1", true, "", "502.123.1"},
      {"502", false, "Некоректен номер на имот", ""},
      {"502.", false, "Некоректен номер на имот", ""},
      {"502 .123", false, "Некоректен номер на имот", ""},
      {"0.123", false, "Некоректен номер на имот", ""},
      {"502.999", false, "Имотът не е намерен", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto dialog = Dialog();
    messages_.clear();
    dialog->edImotNomer->setText(c.typed);
    EXPECT_EQ(dialog->FindButtonClick(), c.found);
    EXPECT_EQ(dialog->Found(), c.found);
    EXPECT_EQ(messages_, c.found ? Lines{} : Lines{c.message});
    if (c.found) {
      EXPECT_EQ(dialog->edImotNomer->text().toStdString(), c.shown);
    }
  }
}

// The picked polygon has no property: the texts of the one before would name another property.
TEST_F(SkicaDialogTest, APickWithoutAPropertyEmptiesTheTextsAndKeepsPrintingOffButKeepsTheFreeTexts) {
  Properties();
  const int bare = Polygon({5000, 5000}, 20, 20);
  auto dialog = Dialog();
  dialog->edImotNomer->setText("502.123");
  ASSERT_TRUE(dialog->FindButtonClick());
  // One showing that ends with "Избор..." and the polygon picked afterwards.
  const auto pickRound = [&](int info, const std::function<void()>& step) {
    WhenShown([&] {
      step();
      dialog->PickButton().click();
    });
    EXPECT_EQ(dialog->Execute(0), ReportDialog::kWantsMap);
    dialog->SetLastPrimitive(info);
  };
  pickRound(neighbour_, [&] { dialog->UserFields().item(1, 1)->setText("Иван"); });
  // A pick of a property shows it.
  pickRound(bare, [&] {
    EXPECT_EQ(dialog->edImotNomer->text().toStdString(), "502.124");
    EXPECT_TRUE(dialog->PrintButton().isEnabled());
  });
  messages_.clear();
  bool printable = true;
  RunShown(*dialog, [&] {
    printable = dialog->PrintButton().isEnabled();
    EXPECT_TRUE(dialog->edImotNomer->text().isEmpty());
    EXPECT_TRUE(dialog->edImotAddr->text().isEmpty());
    EXPECT_EQ(dialog->UserFields().item(1, 1)->text().toStdString(), "Иван");
  });
  EXPECT_FALSE(printable);
  EXPECT_EQ(messages_, Lines{"Избраният контур няма имот в кадастралната база данни."});
}

}  // namespace skica_test

namespace skica_test {

class SkicaGroupTest : public SkicaDialogTest {
protected:
  void SetUp() override {
    SkicaDialogTest::SetUp();
    group_ = dir_ / "group";
    previousSelect_ = TRepWordSkicaDlg::SetSelectGroupFolder(
        [this](QWidget*, const std::string& start) -> std::optional<std::string> {
          starts_.push_back(start);
          if (cancel_) return std::nullopt;
          return group_.string();
        });
  }
  void TearDown() override {
    TRepWordSkicaDlg::SetSelectGroupFolder(previousSelect_);
    SkicaDialogTest::TearDown();
  }
  // A property apart from the others, north of them.
  std::int32_t Apart(int i, double x) { return Land(502, i, Polygon({x, 2100}, 30, 30), 900); }
  // The group run of the memo's lines: the documents made, by name, with their "a" field.
  std::vector<std::pair<std::string, std::string>> Run(TRepWordSkicaDlg& dialog, const std::string& memo) {
    dialog.pcSkici->setCurrentWidget(dialog.tsGroup);
    dialog.memoKadNomera->setPlainText(QString::fromStdString(memo));
    dialog.Print();
    EXPECT_EQ(dialog.GroupIndex(), 0);
    std::vector<std::pair<std::string, std::string>> made;
    for (const fs::path& file : Files(group_)) {
      const Lines lines = Read(file);
      made.emplace_back(file.filename().string(), lines.empty() ? "" : lines[0]);
    }
    return made;
  }

  fs::path group_;
  bool cancel_ = false;
  Lines starts_;
  TRepWordSkicaDlg::SelectFolder previousSelect_;
};

using Made = std::vector<std::pair<std::string, std::string>>;

TEST_F(SkicaGroupTest, OneDocumentPerKnownPropertyInTheOrderOfTheIdsNumberedByTheAFields) {
  Properties();
  auto dialog = Dialog();
  dialog->UserFields().item(2, 1)->setText("15");
  // Repeated and unknown numbers, lines out of order, a text before the number.
  const Made made = Run(*dialog, "502.124\n502.123\n502.123\nимот 502.124\n502.7\n\n");
  EXPECT_EQ(made, (Made{{"1234_502_123_0_0.docx", "P:СКИЦА № 15 на поземлен имот 502.123"},
                        {"1234_502_124_0_0.docx", "P:СКИЦА № 16 на поземлен имот 502.124"}}));
  EXPECT_EQ(starts_, Lines{config_->ReportsPath});
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  // A text that is not an integer is written as it is in every document.
  fs::remove_all(group_);
  dialog->UserFields().item(2, 1)->setText("15a");
  EXPECT_EQ(Run(*dialog, "502.123\n502.124"),
            (Made{{"1234_502_123_0_0.docx", "P:СКИЦА № 15a на поземлен имот 502.123"},
                  {"1234_502_124_0_0.docx", "P:СКИЦА № 15a на поземлен имот 502.124"}}));
}

TEST_F(SkicaGroupTest, NoKnownNumberOrACancelledFolderMakesNothing) {
  Properties();
  auto dialog = Dialog();
  EXPECT_TRUE(Run(*dialog, "\n   \nбез цифри\n502.7").empty());
  EXPECT_EQ(messages_, Lines{"Не са въведени валидни кадастрални номера."});
  EXPECT_TRUE(starts_.empty());
  messages_.clear();
  cancel_ = true;
  EXPECT_TRUE(Run(*dialog, "502.123").empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(starts_.size(), 1u);
}

// A right of a type the classifier lacks fails its property's data: the property is skipped, the
// numbering goes on.
TEST_F(SkicaGroupTest, APropertyWhoseDataFailIsSkippedAndTheNumberingGoesOn) {
  Properties();
  const std::int32_t failing = Apart(125, 1000);
  Apart(126, 1100);
  Right(failing, Person("Непознат Вид", "1111111111"), 77, DayOfDate({2025, 5, 1}), std::nullopt, "31");
  auto dialog = Dialog();
  dialog->chkOnlySobstvenost->setChecked(false);
  dialog->UserFields().item(2, 1)->setText("1");
  EXPECT_EQ(Run(*dialog, "502.123\n502.125\n502.126"),
            (Made{{"1234_502_123_0_0.docx", "P:СКИЦА № 1 на поземлен имот 502.123"},
                  {"1234_502_126_0_0.docx", "P:СКИЦА № 3 на поземлен имот 502.126"}}));
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(SkicaGroupTest, TheFolderOfTheSketchesIsOpenedOrNamedInABoxAndARunThatSavesNothingSaysSo) {
  Properties();
  auto dialog = Dialog();
  std::vector<fs::path> opened;
  bool opens = true;
  TWordReportForm::SetOpenDocument([&](const fs::path& file) {
    opened.push_back(file);
    return opens;
  });
  for (const bool withProgram : {true, false}) {
    SCOPED_TRACE(withProgram);
    opens = withProgram;
    fs::remove_all(group_);
    messages_.clear();
    opened.clear();
    EXPECT_EQ(Run(*dialog, "502.123\n502.124").size(), 2u);
    ASSERT_EQ(opened.size(), 1u) << "the folder, once";
    EXPECT_EQ(opened[0], group_.string() + "/");
    const std::string said = "Скиците (2) са записани в папката " + group_.string() + "/";
    EXPECT_EQ(messages_, withProgram ? Lines{} : Lines{said + "\nНяма програма, с която да бъде отворена."});
  }
  // Every property of the list skipped: nothing to open, and a box says so.
  const std::int32_t failing = Apart(125, 1000);
  Right(failing, Person("Непознат Вид", "1111111111"), 77, DayOfDate({2025, 5, 1}), std::nullopt, "31");
  dialog->chkOnlySobstvenost->setChecked(false);
  fs::remove_all(group_);
  messages_.clear();
  opened.clear();
  EXPECT_TRUE(Run(*dialog, "502.125").empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(messages_, Lines{"Не е записана нито една скица."});
}

TEST_F(SkicaGroupTest, AStopKeepsTheDocumentBeingMadeAndAMissingTemplateEndsTheRunWithItsMessage) {
  Properties();
  Apart(125, 1000);
  auto dialog = Dialog();
  // Stop pressed while the first document is made: it is saved, the run ends.
  QTimer::singleShot(0, [&] {
    answerNextMessageBox(QMessageBox::Yes);  // "Сигурни ли сте, че искате да прекъснете?"
    dialog->Progress()->bnStop->click();
  });
  EXPECT_EQ(Run(*dialog, "502.123\n502.124\n502.125").size(), 1u);
  EXPECT_TRUE(messages_.empty());
  // The template gone after the first document: the run ends there with the loading's message.
  fs::remove_all(group_);
  QTimer::singleShot(0, [&] { fs::remove(templates_ / "skica.docx"); });
  const Made made = Run(*dialog, "502.123\n502.124\n502.125");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, "1234_502_123_0_0.docx");
  EXPECT_EQ(messages_, Lines{"Грешка при зареждане на шаблона за документа: " + (templates_ / "skica.docx").string()});
}

}  // namespace skica_test
