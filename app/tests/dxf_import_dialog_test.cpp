// "Импорт DXF" of the main window with the program's real windows: a name typed into the file's
// edit opens the file on Enter or when the edit is left, as "..." does, and Enter runs nothing else;
// while no kind of objects is chosen in the file's tree a hint stands in the place of the user
// objects' list; and every import ends with its box: with no file open, after a failure, after a
// stop and after a whole run.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "drawlink/dxf_import_dlg.h"
#include "drawlink/dxf_parser.h"
#include "drawlink/dxf_settings.h"
#include "formkit/hint_list_box.h"
#include "formkit/tests/message_box_answer.h"
#include "program_fixture.h"

namespace dxf_import_dialog_test {

namespace fs = std::filesystem;
using drawlink::TImportDXFDlg;

// A drawing of R12 (its name typed key by key: Latin letters) whose entities are the lines given, on layer L, red: x1
// y1 x2 y2 each.
void WriteLines(const fs::path& file, const std::vector<std::array<double, 4>>& lines) {
  std::ofstream out(file, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nL\n62\n1\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n";
  for (const auto& [x1, y1, x2, y2] : lines)
    out << "0\nLINE\n8\nL\n62\n1\n10\n"
        << x1 << "\n20\n"
        << y1 << "\n30\n0\n11\n"
        << x2 << "\n21\n"
        << y2 << "\n31\n0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

class DxfImportDialog : public program_test::ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    window_->resize(1366, 768);
    window_->show();
    CMapDocument& map = NewMap("Село", 68134);
    ASSERT_TRUE(map.GetLayer(kCadastreLid, true));
    const std::string folder = map.Path;
    ASSERT_TRUE(manager_->CloseDocument(true));
    ASSERT_TRUE(window_->OpenMap(folder));
  }

  // The texts of the boxes shown since the mark, "caption|text".
  std::vector<std::string> BoxesSince(std::size_t mark) const {
    std::vector<std::string> shown;
    for (std::size_t i = mark; i < boxes_.size(); ++i) shown.push_back(boxes_[i].caption + "|" + boxes_[i].text);
    return shown;
  }
};

TEST_F(DxfImportDialog, ATypedNameOpensTheFileAHintStandsForTheListAndEveryImportEndsWithItsBox) {
  const fs::path two = dir_ / "two.dxf", three = dir_ / "three.dxf";
  WriteLines(two, {{{5000, 7000, 5100, 7000}}, {{5000, 7010, 5100, 7060}}});
  WriteLines(three, {{{0, 0, 10, 0}}, {{0, 5, 10, 5}}, {{0, 9, 10, 9}}});
  bool worked = false;
  whenModal<TImportDXFDlg>([&](TImportDXFDlg* d) {
    worked = true;
    // Nothing open yet: the import says so, and the hint says what to choose.
    std::size_t mark = boxes_.size();
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    ASSERT_EQ(BoxesSince(mark).size(), 1u);
    EXPECT_EQ(BoxesSince(mark)[0].rfind("Импорт DXF|Не е отворен DXF файл", 0), 0u) << BoxesSince(mark)[0];
    EXPECT_TRUE(d->lbUOHint->isVisible());
    EXPECT_FALSE(d->ListBox1->isVisible());
    EXPECT_TRUE(d->lbUOHint->text().startsWith("Изберете в структурата на DXF файла вид обекти"));

    // Typed and Enter: the file opens, and nothing else runs.
    mark = boxes_.size();
    d->edFile->setFocus();
    QTest::keyClicks(d->edFile, QString::fromStdString(two.string()));
    QTest::keyClick(d->edFile, Qt::Key_Return);
    ASSERT_NE(d->Drawing(), nullptr) << "Enter opened the file";
    ASSERT_EQ(d->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(BoxesSince(mark), std::vector<std::string>{}) << "no import ran";
    EXPECT_TRUE(d->isVisible());

    // A layer node: the hint says what the layer pairs with; a kind node: the list.
    QTreeWidgetItem* layer = d->TreeView1->topLevelItem(0);
    d->TreeView1->setCurrentItem(layer);
    EXPECT_TRUE(d->lbUOHint->isVisible());
    EXPECT_TRUE(d->lbUOHint->text().startsWith("Избран е слой на DXF файла"));
    ASSERT_GT(layer->childCount(), 0);
    d->TreeView1->setCurrentItem(layer->child(0));
    EXPECT_TRUE(d->ListBox1->isVisible());
    EXPECT_FALSE(d->lbUOHint->isVisible());
    EXPECT_GT(d->ListBox1->count(), 0);

    // A failure, a stop and a whole run: each ends with its box.
    mark = boxes_.size();
    d->DXFImpSettings->SEprecision->setText("0");
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    d->DXFImpSettings->SEprecision->setText("0.5");
    QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->btnEnd, Qt::LeftButton); });
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible()) << "the stop closes nothing";
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    const std::vector<std::string> ends = BoxesSince(mark);
    ASSERT_EQ(ends.size(), 3u) << testing::PrintToString(ends);
    EXPECT_EQ(ends[0].rfind("AutoCAD DXF импорт|", 0), 0u) << ends[0];
    EXPECT_NE(ends[0].find("по-голямо от 0"), std::string::npos) << ends[0];
    EXPECT_NE(ends[0].find("Нищо не е импортирано: картата е каквато беше."), std::string::npos) << ends[0];
    EXPECT_EQ(ends[1], "Импорт DXF|Импортът е прекъснат. Нищо не е импортирано: картата е каквато беше.");
    EXPECT_EQ(ends[2].rfind("Импорт DXF|Импортирани обекти: 2\nОтказани: 0", 0), 0u) << ends[2];

    // Another name typed and the edit left with Tab opens that file.
    d->edFile->selectAll();
    QTest::keyClicks(d->edFile, QString::fromStdString(three.string()));
    QTest::keyClick(d->edFile, Qt::Key_Tab);
    EXPECT_FALSE(d->edFile->hasFocus());
    mark = boxes_.size();
    QTest::mouseClick(d->btnImpExp, Qt::LeftButton);
    ASSERT_EQ(BoxesSince(mark).size(), 1u);
    EXPECT_EQ(BoxesSince(mark)[0].rfind("Импорт DXF|Импортирани обекти: 3", 0), 0u) << BoxesSince(mark)[0];
    QTest::mouseClick(d->btnEnd, Qt::LeftButton);
  });
  Act("acDXFImport")->trigger();
  EXPECT_TRUE(worked);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace dxf_import_dialog_test
