// The export dialog and the per-layer settings on the offscreen platform: their controls and
// texts, the kind from a typed name, the kinds' save dialogs and boxes, the enabling rules, the
// marked objects offered to CAD4 only, a window picked and the dialog back, the per-layer settings
// kept, cancelled and applied, a run of each kind into a scratch folder with what the exporter
// reported in the errors list, the overwrite question, a stopped and a failing run that leave no
// file and the dialog open, the main window's export command that opens the dialog, and the table of
// the export formats against the dialog the program's own registrations give that command.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/export/export_formats.h"
#include "app/core/export/tests/export_said.h"
#include "app/core/export/tests/plain_tables_fixture.h"
#include "app/gui/export/export_dlg.h"
#include "app/gui/export/export_windows.h"
#include "app/gui/export/layer_export_settings_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/tests/shell/main_wnd_fixture.h"
#include "app/tests/shell/when_shown.h"
#include "formkit/better_group_box.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/tests/progress_stop.h"
#include "layerstore/prim_kind.h"
#include "shapecore/selected_prims.h"
#include "shapecore/texts.h"
#include "utils/atomic_save.h"
#include "utils/mik.h"

namespace export_dlg_test {

using namespace export_test;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a written export says at its end.
std::string Done(const std::string& file) { return "Експортирането е завършено успешно.\nЗаписан е файлът " + file; }

// The lines of a file, without their ends.
std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class ExportDlgTest : public PlainTablesTest {
protected:
  std::unique_ptr<TExportDlg> Dialog(const CSelectedPrims* selection = nullptr) {
    auto dialog = std::make_unique<TExportDlg>(nullptr, *manager_, selection);
    dialog->ShowErrors = [this](TImportErrorsDlg& errors) {
      ++errorRuns_;
      for (std::string& text : export_said::Said(errors.Lists)) shownErrors_.push_back(std::move(text));
    };
    return dialog;
  }
  // Shows the dialog, runs "Извеждане" on the file and tells whether the dialog closed with OK.
  bool Press(TExportDlg& dialog, const std::filesystem::path& file) {
    dialog.show();
    dialog.edFile->setText(QString::fromStdString(file.string()));
    QTest::mouseClick(dialog.ExportBtn, Qt::LeftButton);
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
  }
  static std::string Name(const QString& text) { return text.toStdString(); }

  int errorRuns_ = 0;
  std::vector<std::string> shownErrors_;
};

TEST_F(ExportDlgTest, TheControlsCarryTheirTextsAndDefaults) {
  auto dialog = Dialog();
  EXPECT_EQ("ExportDlg", Name(dialog->objectName()));
  EXPECT_EQ("Експорт на данни", Name(dialog->windowTitle()));
  std::vector<std::string> kinds;
  for (int i = 0; i < dialog->cbType->count(); ++i) kinds.push_back(Name(dialog->cbType->itemText(i)));
  EXPECT_EQ((std::vector<std::string>{"CAD файл, версия 4", "CAD файл, версия 1", "CAD файл, версия 2",
                                      "CAD файл, версия 3", "ЗЕМ файл", "RGO файл"}),
            kinds);
  EXPECT_EQ(0, dialog->cbType->currentIndex());
  // The fixture map has the real cadastre and, for its project line, the new one.
  std::vector<std::pair<std::string, int>> layers;
  for (int i = 0; i < dialog->cbCadLayer->count(); ++i)
    layers.emplace_back(Name(dialog->cbCadLayer->itemText(i)), dialog->cbCadLayer->itemData(i).toInt());
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{LayerKindTable[0].name, 0}, {LayerKindTable[2].name, 2}}),
            layers);
  EXPECT_EQ(0, dialog->cbCadLayer->currentIndex());
  EXPECT_EQ("Слой от картата, където да се импортират данните от слой \"Кадастър\" от файла",
            Name(dialog->cbCadLayer->toolTip()));
  EXPECT_EQ("Настройки за изход от слоеве", Name(dialog->btnLayerSettings->toolTip()));
  EXPECT_EQ("Кадастрален слой", Name(dialog->GroupBox1->title()));
  EXPECT_EQ("Филтри", Name(dialog->GroupBox2->title()));
  EXPECT_FALSE(dialog->cbRotate->isChecked());
  EXPECT_TRUE(dialog->cbVisFilter->isChecked());
  EXPECT_TRUE(dialog->cbHistoryFilter->isChecked());
  EXPECT_TRUE(dialog->rbExportWhole->isChecked());
  EXPECT_TRUE(dialog->rbExportSelected->isHidden()) << "no selection";
  EXPECT_EQ("Прозорец >>", Name(dialog->bnSelectWindow->text()));
  EXPECT_EQ("Извеждане", Name(dialog->ExportBtn->text()));
  EXPECT_TRUE(dialog->ExportBtn->isDefault());
  EXPECT_EQ("Отказ", Name(dialog->CancelBtn->text()));
}

TEST_F(ExportDlgTest, ATypedNameChoosesTheKindOfItsExtension) {
  struct Case {
    int from;
    const char* typed;
    int kind;  // the index selected then
    const char* filter;
  };
  const Case cases[] = {
      {0, "map.ZEM", 4, "ЗЕМ файлове|*.zem"}, {4, "map.cad", 0, "CAD файлове|*.cad"},
      {3, "map.Cad", 3, "CAD файлове|*.cad"}, {2, "points.rgo", 5, "RGO файлове|*.rgo"},
      {5, "map.txt", 5, "RGO файлове|*.rgo"}, {1, "map", 1, "CAD файлове|*.cad"},
      {4, "map", 4, "ЗЕМ файлове|*.zem"},     {0, "Map.RgO", 5, "RGO файлове|*.rgo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto dialog = Dialog();
    dialog->show();
    dialog->cbType->setCurrentIndex(c.from);
    QTest::keyClicks(dialog->edFile, QString::fromUtf8(c.typed));
    EXPECT_EQ(c.kind, dialog->cbType->currentIndex());
    EXPECT_EQ(c.filter, dialog->SaveFilter);
  }
}

TEST_F(ExportDlgTest, EachKindSetsTheSaveDialogAndRgoDisablesItsTwoBoxes) {
  struct Case {
    const char* extension;
    const char* title;
    bool boxes;  // cbRotate and cbHistoryFilter enabled
  };
  const Case cases[] = {{"cad", "Посочете CAD файл за запис", true}, {"cad", "Посочете CAD файл за запис", true},
                        {"cad", "Посочете CAD файл за запис", true}, {"cad", "Посочете CAD файл за запис", true},
                        {"zem", "Посочете ЗЕМ файл за запис", true}, {"rgo", "Посочете RGO файл за запис", false}};
  auto dialog = Dialog();
  dialog->show();
  for (int i : {5, 0, 1, 2, 3, 5, 4, 5, 0}) {
    SCOPED_TRACE(i);
    dialog->cbType->setCurrentIndex(i);
    const Case& c = cases[i];
    EXPECT_EQ(c.extension, dialog->SaveExtension);
    EXPECT_EQ(c.title, dialog->SaveTitle);
    EXPECT_EQ(c.boxes, dialog->cbRotate->isEnabled());
    EXPECT_EQ(c.boxes, dialog->cbHistoryFilter->isEnabled());
  }
  // The save dialog's answer becomes the name.
  dialog->AskSaveName = [] { return std::string("/x/chosen.zem"); };
  QTest::mouseClick(dialog->BrowseBtn, Qt::LeftButton);
  EXPECT_EQ("/x/chosen.zem", Name(dialog->edFile->text()));
  EXPECT_EQ(4, dialog->cbType->currentIndex());
  dialog->AskSaveName = [] { return std::string(); };
  QTest::mouseClick(dialog->BrowseBtn, Qt::LeftButton);
  EXPECT_EQ("/x/chosen.zem", Name(dialog->edFile->text())) << "cancelled";
}

TEST_F(ExportDlgTest, ExportNeedsANameALayerAndAnExtentAndTheWindowButtonItsRadio) {
  auto dialog = Dialog();
  dialog->show();
  EXPECT_FALSE(dialog->ExportBtn->isEnabled());
  QTest::keyClicks(dialog->edFile, "a.cad");
  EXPECT_TRUE(dialog->ExportBtn->isEnabled());
  EXPECT_FALSE(dialog->bnSelectWindow->isEnabled());
  dialog->rbExportWindow->click();
  EXPECT_TRUE(dialog->bnSelectWindow->isEnabled());
  EXPECT_FALSE(dialog->ExportBtn->isEnabled()) << "no window picked";
  dialog->rbExportWhole->click();
  EXPECT_TRUE(dialog->ExportBtn->isEnabled());
  EXPECT_FALSE(dialog->bnSelectWindow->isEnabled());
  dialog->edFile->clear();
  EXPECT_FALSE(dialog->ExportBtn->isEnabled());

  // A new map has the real cadastre; with the auxiliary one the two are listed, in that order.
  doc_ = &NewMap("Помощен", kMapEkatte);
  ASSERT_TRUE(doc_->GetLayer(18, true));
  auto auxiliary = Dialog();
  ASSERT_EQ(2, auxiliary->cbCadLayer->count());
  EXPECT_EQ(0, auxiliary->cbCadLayer->itemData(0).toInt());
  EXPECT_EQ(18, auxiliary->cbCadLayer->itemData(1).toInt());
  EXPECT_EQ(LayerKindTable[18].name, Name(auxiliary->cbCadLayer->itemText(1)));
}

TEST_F(ExportDlgTest, TheMarkedObjectsAreOfferedToCad4AloneAndHandedToItOnly) {
  CSelectedPrims none(nullptr), marked(nullptr);
  marked.Add(THilightPrimInfo(kCadastreLid, prim_kind::Polygon, 1), selection_color::kHighlight, true);
  EXPECT_TRUE(Dialog(&none)->rbExportSelected->isHidden());
  auto dialog = Dialog(&marked);
  dialog->show();
  EXPECT_FALSE(dialog->rbExportSelected->isHidden());
  dialog->rbExportSelected->click();
  dialog->edFile->setText("a.cad");
  EXPECT_TRUE(dialog->ExportBtn->isEnabled());
  EXPECT_EQ(&marked, dialog->Request().Selection);
  for (int kind : {1, 2, 3, 4, 5}) {
    dialog->cbType->setCurrentIndex(kind);
    EXPECT_TRUE(dialog->rbExportSelected->isHidden()) << kind;
    EXPECT_TRUE(dialog->rbExportWhole->isChecked()) << kind;
    EXPECT_EQ(nullptr, dialog->Request().Selection) << kind;
  }
  dialog->cbType->setCurrentIndex(0);
  EXPECT_FALSE(dialog->rbExportSelected->isHidden());
  EXPECT_EQ(nullptr, dialog->Request().Selection) << "the whole map stays chosen";
}

TEST_F(ExportDlgTest, APickedWindowBringsTheDialogBackAndIsExportedWhileItsRadioIsChecked) {
  auto dialog = Dialog();
  int picks = 0;
  dialog->OnSelectWindow = [&](TExportDlg& asking, TUWindow& window) {
    EXPECT_EQ(&asking, dialog.get());
    EXPECT_FALSE(asking.isVisible()) << "hidden while the user picks";
    EXPECT_EQ(TExportDlg::kPickWindow, asking.State());
    ++picks;
    window = kParcel3;
    return true;
  };
  QTimer::singleShot(0, [&] {
    dialog->edFile->setText(QString::fromStdString(out_));
    dialog->cbType->setCurrentIndex(3);
    dialog->rbExportWindow->click();
    QTest::mouseClick(dialog->bnSelectWindow, Qt::LeftButton);
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(dialog->isVisible()) << "shown again";
      EXPECT_EQ(TExportDlg::kShown, dialog->State());
      EXPECT_TRUE(dialog->WindowPicked());
      EXPECT_TRUE(dialog->rbExportWindow->isChecked());
      EXPECT_TRUE(dialog->ExportBtn->isEnabled());
      ASSERT_TRUE(dialog->Request().Window);
      EXPECT_EQ(kParcel3.XMax, dialog->Request().Window->XMax);
      // The whole map again: no window goes to the exporter.
      dialog->rbExportWhole->click();
      EXPECT_EQ(nullptr, dialog->Request().Window);
      dialog->rbExportWindow->click();
      QTest::mouseClick(dialog->ExportBtn, Qt::LeftButton);
    });
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(1, picks);
  EXPECT_EQ(TExportDlg::kExported, dialog->State());
  // The window's file: its polygon 12.3 only.
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(1u, Rows(lines, "POZEML_IMOTI").size());
  EXPECT_EQ(std::vector<std::string>{Done(out_)}, messages_);

  // A pick that gives nothing keeps "Извеждане" off; Cancel ends Execute without an export.
  auto other = Dialog();
  other->OnSelectWindow = [](TExportDlg&, TUWindow&) { return false; };
  QTimer::singleShot(0, [&] {
    other->edFile->setText("a.cad");
    other->rbExportWindow->click();
    QTest::mouseClick(other->bnSelectWindow, Qt::LeftButton);
    QTimer::singleShot(0, [&] {
      EXPECT_FALSE(other->WindowPicked());
      EXPECT_FALSE(other->ExportBtn->isEnabled());
      QTest::mouseClick(other->CancelBtn, Qt::LeftButton);
    });
  });
  EXPECT_FALSE(other->Execute());
}

TEST_F(ExportDlgTest, TheLayerSettingsShowTheirRecordsAndReadTheirControls) {
  TLayerExportSettingsDlg settings(nullptr);
  EXPECT_EQ("LayerExportSettingsDlg", Name(settings.objectName()));
  EXPECT_EQ("Настройки за изход на слой", Name(settings.windowTitle()));
  EXPECT_EQ(kDefaultCadastreLayerFlags, settings.Flags);
  const char* names[] = {"grpCadDeistv", "grpCadOld", "grpCadNew", "grpCadHelper"};
  const char* captions[] = {"Кадастър действителен", "Кадастър стар (история)", "Кадастър нов (проектен)",
                            "Кадастър помощен"};
  for (std::size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(names[g], Name(settings.Groups[g]->objectName()));
    EXPECT_EQ(captions[g], Name(settings.Groups[g]->title()));
    EXPECT_EQ("Нормално", Name(settings.Modes[g][0]->text()));
    EXPECT_EQ("Исторически", Name(settings.Modes[g][1]->text()));
    EXPECT_EQ("Проектен", Name(settings.Modes[g][2]->text()));
  }
  EXPECT_EQ("rbCadHelperProj", Name(settings.Modes[3][2]->objectName()));
  settings.Flags = {{{0, 2}, {1, 1}, {1, 0}, {0, 1}}};
  settings.show();
  EXPECT_FALSE(settings.Groups[0]->Checked());
  EXPECT_FALSE(settings.Modes[0][0]->isEnabled()) << "a cleared group's buttons are off";
  EXPECT_TRUE(settings.Modes[0][2]->isChecked()) << "and keep their mode";
  EXPECT_TRUE(settings.Modes[1][1]->isChecked());
  EXPECT_TRUE(settings.Modes[2][0]->isChecked());
  // The user's clicks: the enable box of the real cadastre, history on the auxiliary one.
  QTest::mouseClick(settings.Groups[0], Qt::LeftButton, {}, settings.Groups[0]->CalcEnableBtnRect().center());
  settings.Modes[3][1]->click();
  QTest::mouseClick(settings.btnOK, Qt::LeftButton);
  EXPECT_EQ(QDialog::Accepted, settings.result());
  EXPECT_EQ((CadastreLayerFlags{{{1, 2}, {1, 1}, {1, 0}, {0, 1}}}), settings.Flags);
}

TEST_F(ExportDlgTest, TheExportDialogKeepsTheLayerSettingsConfirmedAndNotTheCancelledOnes) {
  auto dialog = Dialog();
  dialog->show();
  std::vector<CadastreLayerFlags> shown;
  int answer = QDialog::Rejected;
  dialog->ShowLayerSettings = [&](TLayerExportSettingsDlg& settings) {
    settings.show();
    shown.push_back(settings.Flags);
    // The user makes the old cadastre written in project mode.
    settings.Groups[1]->SetEnable(true);
    settings.Modes[1][2]->click();
    if (answer == QDialog::Accepted) {
      QTest::mouseClick(settings.btnOK, Qt::LeftButton);
    } else {
      QTest::mouseClick(settings.Button1, Qt::LeftButton);
    }
    return settings.result();
  };
  QTest::mouseClick(dialog->btnLayerSettings, Qt::LeftButton);
  EXPECT_FALSE(dialog->LayerSettings) << "cancelled the first time";
  EXPECT_FALSE(dialog->Request().Flags.LayerFlags);
  answer = QDialog::Accepted;
  QTest::mouseClick(dialog->btnLayerSettings, Qt::LeftButton);
  const CadastreLayerFlags applied{{{1, 0}, {1, 2}, {0, 2}, {0, 0}}};
  ASSERT_TRUE(dialog->LayerSettings);
  EXPECT_EQ(applied, *dialog->LayerSettings);
  answer = QDialog::Rejected;
  dialog->ShowLayerSettings = [&, inner = dialog->ShowLayerSettings](TLayerExportSettingsDlg& settings) {
    settings.show();
    shown.push_back(settings.Flags);
    settings.Groups[0]->SetEnable(false);
    QTest::mouseClick(settings.Button1, Qt::LeftButton);
    return settings.result();
  };
  QTest::mouseClick(dialog->btnLayerSettings, Qt::LeftButton);
  EXPECT_EQ(applied, *dialog->LayerSettings) << "kept through a cancel";
  EXPECT_EQ((std::vector<CadastreLayerFlags>{kDefaultCadastreLayerFlags, kDefaultCadastreLayerFlags, applied}), shown);
  // The run is handed them with the other options.
  const ExportRequest before = dialog->Request();
  EXPECT_TRUE(before.Flags.HistoryFilter);
  EXPECT_FALSE(before.RotateArrows);
  EXPECT_TRUE(before.VisFilter);
  EXPECT_EQ(0, before.TargetLid);
  QTest::mouseClick(dialog->cbHistoryFilter, Qt::LeftButton);
  QTest::mouseClick(dialog->cbRotate, Qt::LeftButton);
  dialog->cbVisFilter->click();
  dialog->cbCadLayer->setCurrentIndex(1);
  const ExportRequest request = dialog->Request();
  EXPECT_FALSE(request.Flags.HistoryFilter);
  EXPECT_EQ(applied, request.Flags.LayerFlags);
  EXPECT_TRUE(request.RotateArrows);
  EXPECT_FALSE(request.VisFilter);
  EXPECT_EQ(2, request.TargetLid);
}

TEST_F(ExportDlgTest, ConfirmedDefaultsWriteTheRealCadastreWhicheverLayerIsChosen) {
  // The new cadastre holds the project line alone; the real one two parcels and a building.
  const auto lines = [&](bool confirm) {
    std::filesystem::remove(out_);
    auto dialog = Dialog();
    dialog->show();
    dialog->cbCadLayer->setCurrentIndex(1);
    if (confirm) {
      dialog->ShowLayerSettings = [](TLayerExportSettingsDlg& settings) {
        settings.show();
        QTest::mouseClick(settings.btnOK, Qt::LeftButton);
        return settings.result();
      };
      QTest::mouseClick(dialog->btnLayerSettings, Qt::LeftButton);
    }
    EXPECT_TRUE(Press(*dialog, out_));
    return Records(Section(Lines(), "LAYER CADASTER", "END_LAYER"), 'L').size();
  };
  EXPECT_EQ(1u, lines(false)) << "the chosen layer alone";
  EXPECT_EQ(3u, lines(true));
}

TEST_F(ExportDlgTest, EachKindRunsIntoTheScratchFolderAndShowsWhatTheExporterReported) {
  struct Case {
    int index;
    const char* file;
    const char* line;  // a line the file has
  };
  const Case cases[] = {{0, "map4.cad", "VERSION 4.00"},
                        {2, "map2.cad", "VERSION 2.00"},
                        {3, "map3.cad", "VERSION 3.00"},
                        {4, "map.zem", "VERSION 2.00"},
                        {5, "points.rgo", nullptr}};
  std::filesystem::create_directories(dir_ / "out");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    messages_.clear();
    shownErrors_.clear();
    errorRuns_ = 0;
    auto dialog = Dialog();
    dialog->show();
    dialog->cbType->setCurrentIndex(c.index);
    out_ = (dir_ / "out" / c.file).string();
    EXPECT_TRUE(Press(*dialog, out_));
    EXPECT_EQ(TExportDlg::kExported, dialog->State());
    ASSERT_TRUE(std::filesystem::exists(out_));
    EXPECT_TRUE(atomic_save::TempsOf(out_).empty());
    if (c.line) {
      const std::vector<std::string> lines = Lines();
      EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.line));
      // The register rows that name missing rows, in the errors list.
      EXPECT_EQ(1, errorRuns_);
      EXPECT_NE(shownErrors_.end(), std::find(shownErrors_.begin(), shownErrors_.end(), kRegisterWarnings[0]));
    }
    // Each kind says what it wrote where, after the list of what its exporter reported.
    EXPECT_EQ(std::vector<std::string>{Done(out_)}, messages_);
  }
  // CAD1 is refused and the dialog stays.
  messages_.clear();
  auto dialog = Dialog();
  dialog->show();
  dialog->cbType->setCurrentIndex(1);
  const std::filesystem::path cad1 = dir_ / "map1.cad";
  EXPECT_FALSE(Press(*dialog, cad1));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(std::vector<std::string>{"Експортирането на този тип файлове все още не се поддържа."}, messages_);
  EXPECT_FALSE(std::filesystem::exists(cad1));
}

// The list of an export shows a register's problem on the semantic page under its table, a changed
// text at its row, and a map object's on the graphic page under its layer.
TEST_F(ExportDlgTest, TheListShowsATablesWarningUnderItsTableAndAnObjectsUnderItsLayer) {
  Sql("INSERT INTO Persons (ID, Person, SubType, Name, Eknm, Dead) VALUES (20, '6912121239', 1, 'Мария „Петрова“',"
      " '68134', 0)");
  ASSERT_TRUE(doc_->BeginRedaction({0, 0, 5000, 5000}));
  int info = 0;
  const TUPoint at{1090, 2090};
  ASSERT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(doc_->GetLayer(kCadastreLid, true)->Get_Prim(prim_kind::Text)),
                           &info, 5, &at, "Надпис „А“", 1, 0, 0));
  ASSERT_TRUE(doc_->ApplyRedaction());
  // Each page's rows as the dialog shows them: place, text, line.
  using Row = std::vector<std::string>;
  std::vector<Row> pages[TImportErrorsDlg::kPages];
  std::string log;
  auto dialog = Dialog();
  dialog->ShowErrors = [&](TImportErrorsDlg& errors) {
    errors.show();
    for (int page = 0; page < TImportErrorsDlg::kPages; ++page) {
      const QAbstractItemModel& model = *errors.Grids[page]->model();
      for (int r = 0; r < model.rowCount(); ++r) {
        Row row;
        for (int c = 1; c < model.columnCount(); ++c) row.push_back(model.index(r, c).data().toString().toStdString());
        pages[page].push_back(row);
      }
    }
    log = errors.Lists.ErrorLogBytes();
    errors.close();
  };
  ASSERT_TRUE(Press(*dialog, out_));
  // The log the dialog writes names the same table.
  EXPECT_NE(std::string::npos,
            log.find("SEM:  Ниво на сериозност: 1 Таблица: PRAVA Грешка: " + kRegisterWarnings[0] + " Ред: 0\r\n"))
      << log;
  const auto has = [](const std::vector<Row>& rows, const Row& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  const std::vector<Row>& semantic = pages[TImportErrorsDlg::kSem];
  const std::vector<Row>& graphic = pages[TImportErrorsDlg::kGraph];
  EXPECT_TRUE(has(semantic, {"PRAVA", kRegisterWarnings[0], ""})) << testing::PrintToString(semantic);
  // The changed name is at the row of PERSONS the file holds it in.
  const std::vector<std::string> persons = Records(Section(Lines(), "TABLE PERSONS", "END_TABLE"), 'D');
  const auto maria = std::find_if(persons.begin(), persons.end(),
                                  [](const std::string& line) { return line.starts_with("D \"6912121239\""); });
  ASSERT_NE(persons.end(), maria) << testing::PrintToString(persons);
  const std::string name =
      "Таблица PERSONS, колона NAME (C 45), ред " + std::to_string(maria - persons.begin() + 1) +
      ": текстът \"Мария „Петрова“\" съдържа знаци, които кодовата таблица MIK няма, и е изведен с "
      "най-близките им";
  EXPECT_TRUE(has(semantic, {"PERSONS", name, std::to_string(maria - persons.begin() + 1)}))
      << testing::PrintToString(semantic);
  const std::string text = "Текст " + std::to_string(info) +
                           ": текстът \"Надпис „А“\" съдържа знаци, които кодовата таблица MIK няма, и е изведен с "
                           "най-близките им";
  EXPECT_TRUE(has(graphic, {std::to_string(kCadastreLid), text, ""})) << testing::PrintToString(graphic);
  // Neither is on the other page.
  for (const Row& row : graphic) EXPECT_EQ(std::string::npos, row[1].find("Таблица ")) << row[1];
  for (const Row& row : semantic) EXPECT_NE(text, row[1]);
}

TEST_F(ExportDlgTest, ATypedNameOfAnExistingFileIsAskedAboutAndAChosenOneIsNot) {
  std::ofstream(out_, std::ios::binary) << "OLD\r\n";
  auto dialog = Dialog();
  answers_ = {MessageBoxes::IDNO};
  EXPECT_FALSE(Press(*dialog, out_));
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ(out_ + " вече съществува.\nИскате ли да го замените?", messages_[0]);
  EXPECT_EQ("OLD\r\n", Bytes(out_));
  EXPECT_EQ(0, errorRuns_) << "no run";

  // Chosen in the save dialog, which asked already.
  messages_.clear();
  dialog->AskSaveName = [this] { return out_; };
  QTest::mouseClick(dialog->BrowseBtn, Qt::LeftButton);
  QTest::mouseClick(dialog->ExportBtn, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(std::vector<std::string>{Done(out_)}, messages_) << "nothing asked, the end said";
  EXPECT_EQ("HEADER", Lines().front());
}

TEST_F(ExportDlgTest, AStoppedRunOfEachKindLeavesTheOldFileAndTheDialogOpenAndTakesNoInputMeanwhile) {
  const char* captions[] = {"Извеждане на CAD4 файл...", "",
                            "Извеждане на CAD2 файл...", "Извеждане на CAD3 файл...",
                            "Извеждане на ZEM файл...",  "Извеждане на RGO файл..."};
  for (int kind : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(kind);
    messages_.clear();
    out_ = (dir_ / (std::string("old.") + TExportDlg::kKinds[kind].extension)).string();
    std::ofstream(out_, std::ios::binary) << "OLD\r\n";
    auto dialog = Dialog();
    dialog->cbType->setCurrentIndex(kind);
    answers_ = {MessageBoxes::IDYES};  // replace the file
    bool clicked = false, enabledMeanwhile = true;
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
      auto* progress = FindTopLevel<TMProgressMngr>();
      if (clicked || !progress) return;
      clicked = true;
      enabledMeanwhile = dialog->isEnabled();
      EXPECT_EQ(captions[kind], Name(progress->windowTitle()));
      StopWithTheButton(*progress);
    });
    stopper.start();
    EXPECT_FALSE(Press(*dialog, out_));
    stopper.stop();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(
        (std::vector<std::string>{out_ + " вече съществува.\nИскате ли да го замените?", "Експортът е прекъснат"}),
        messages_);
    EXPECT_EQ("OLD\r\n", Bytes(out_));
    EXPECT_TRUE(atomic_save::TempsOf(out_).empty());
    EXPECT_EQ(TExportDlg::kShown, dialog->State());
  }
}

TEST_F(ExportDlgTest, AFailingRunOfEachKindLeavesNoFileAndTheDialogOpenWithTheReason) {
  // A folder that cannot be made, also for root: the path goes through a regular file.
  std::ofstream(dir_ / "plain.txt") << "x";
  for (int kind : {0, 2, 3, 4, 5}) {
    SCOPED_TRACE(kind);
    messages_.clear();
    auto dialog = Dialog();
    dialog->show();
    dialog->cbType->setCurrentIndex(kind);
    const std::filesystem::path file = dir_ / "plain.txt" / (std::string("out.") + TExportDlg::kKinds[kind].extension);
    EXPECT_FALSE(Press(*dialog, file));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(1u, messages_.size());
    EXPECT_EQ(0u, messages_[0].find("Неочаквана грешка при експорт: ")) << messages_[0];
    EXPECT_NE(std::string::npos, messages_[0].find(file.string())) << messages_[0];
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// The main window's "Експорт..." opens the dialog over the active map view, whose window pick
// brings it back.
class ExportCommandTest : public shell_test::MainWindowTest {};

TEST_F(ExportCommandTest, TheMainWindowsExportOpensTheDialogThatPicksAWindowOnTheMapView) {
  NewMap("Карта", 68134);
  ASSERT_TRUE(manager_->Document->GetLayer(0, true));
  RegisterMapViews();
  RegisterExportWindows(windows_, *manager_);
  const std::string file = (dir_ / "window.cad").string();
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = FindTopLevel<TExportDlg>();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(1u, views_.size());
    views_[0]->windows = {TUWindow{10, 20, 30, 40}};
    dialog->cbType->setCurrentIndex(3);
    dialog->edFile->setText(QString::fromStdString(file));
    dialog->rbExportWindow->click();
    QTest::mouseClick(dialog->bnSelectWindow, Qt::LeftButton);
    QTimer::singleShot(0, [&] {
      auto* again = FindTopLevel<TExportDlg>();
      ASSERT_TRUE(again);
      EXPECT_EQ("[Експорт]Посочете прозорец за експорт", views_[0]->prompts.back());
      EXPECT_TRUE(again->WindowPicked());
      EXPECT_EQ(30, again->Window().XMax);
      QTest::mouseClick(again->ExportBtn, Qt::LeftButton);
      ran = true;
    });
  });
  Act("acExport")->trigger();
  EXPECT_TRUE(ran);
  EXPECT_NE(std::string::npos, Bytes(file).find("VERSION 3.00"));
}

// The table of the export formats and the dialog that the main window's "Експорт..." opens with the
// program's own registrations agree: the dialog lists every row in the table's order, and a run of
// each row reaches that row's writer (its file holds the line only that format writes, and the
// row's message is told) or, for a row without one, is refused without a file.
class ExportFormatsTest : public shell_test::ProgramMainWindowTest {};

TEST_F(ExportFormatsTest, TheMainWindowsDialogOffersEveryRowAndEachReachesItsWriter) {
  struct Written {
    ExportKind kind;
    const char* line;  // a line of the file that no other format writes
  };
  const Written written[] = {{ExportKind::CAD4, "VERSION 4.00"},
                             {ExportKind::CAD2, "VERSION 2.00"},
                             {ExportKind::CAD3, "VERSION 3.00"},
                             {ExportKind::ZEM, "EKNM 68134"},
                             {ExportKind::RGO, "68134"}};
  NewMap("Карта", 68134);
  ASSERT_TRUE(manager_->Document->GetLayer(0, true));
  const std::span<const ExportFormat> formats = ExportFormats();
  for (std::size_t row = 0; row < formats.size(); ++row) {
    const ExportFormat& format = formats[row];
    SCOPED_TRACE(format.name);
    const std::filesystem::path file = dir_ / ("row" + std::to_string(row) + "." + format.extension);
    messages_.clear();
    // A run whose writer reported something shows the errors list.
    const shell_test::WhenShown<TImportErrorsDlg> errors([](TImportErrorsDlg& dialog) { dialog.reject(); });
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = FindTopLevel<TExportDlg>();
      ASSERT_TRUE(dialog);
      ASSERT_EQ(static_cast<int>(formats.size()), dialog->cbType->count());
      EXPECT_EQ(format.name, dialog->cbType->itemText(static_cast<int>(row)).toStdString());
      dialog->cbType->setCurrentIndex(static_cast<int>(row));
      EXPECT_EQ(format.extension, dialog->SaveExtension);
      dialog->edFile->setText(QString::fromStdString(file.string()));
      QTest::mouseClick(dialog->ExportBtn, Qt::LeftButton);
      ran = true;
      // A refused run keeps the dialog open.
      if (dialog->isVisible()) dialog->reject();
    });
    Act("acExport")->trigger();
    ASSERT_TRUE(ran);
    if (!format.write) {
      EXPECT_EQ(std::vector<std::string>{kExportNotSupported}, messages_);
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    const auto* own =
        std::find_if(std::begin(written), std::end(written), [&](const Written& w) { return w.kind == format.kind; });
    ASSERT_NE(std::end(written), own) << "a row that no case here names";
    const std::vector<std::string> lines = LinesOf(file);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), own->line)) << Bytes(file);
    EXPECT_EQ(std::vector<std::string>{Done(file.string())}, messages_);
  }
}

}  // namespace export_dlg_test
