// The DXF settings forms: first use without a file, their keys through "TarvixDXF.ini" both ways
// (one file, keys of their own), the segment length's checks, the default layer's fallback and
// what "&Отказ" keeps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include <fstream>

#include "drawlink/dxf_settings.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/export_map.h"
#include "drawlink/tests/read_helpers.h"
#include "platform/docx/tests/scratch_folder.h"
#include "utils/cp1251.h"

namespace drawlink {
namespace dxf_settings_test {

using ::testing::ElementsAre;

class DxfSettingsTest : public ExportMapFixture {
protected:
  // Read in binary mode, so that the "\r\n" of the file can be checked, and decoded from
  // Windows-1251, so that it compares with the UTF-8 literals of the tests.
  std::string IniText() const {
    std::ifstream in(ini_, std::ios::binary);
    return cp1251::decode(std::string{std::istreambuf_iterator<char>(in), {}});
  }

  ScratchFolder scratch_;
  // Built from scratch_, which must therefore stay declared before it: members are initialised in
  // the order of their declaration.
  std::filesystem::path ini_ = scratch_ / kDxfSettingsFile;
  TReferencesTable table_{nullptr, true};
};

TEST_F(DxfSettingsTest, FirstUseWithoutAFileGivesTheDefaults) {
  TDXFImpSettings imp(nullptr, map_.get(), ini_);
  imp.LoadIni();
  imp.show();
  EXPECT_EQ(imp.CBLayers->currentText(), "Кадастър");
  EXPECT_EQ(imp.CBLayers->count(), 2);
  // No class of user index 0 in the layer: none selected.
  EXPECT_EQ(imp.CBchains->currentIndex(), -1);
  EXPECT_EQ(imp.CBchains->count(), 4);
  for (QCheckBox* on : {imp.ChainsCheckBox, imp.TextsCheckBox, imp.GeoPointsCheckBox, imp.cbVisualDXF})
    EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
  EXPECT_FALSE(imp.cbIntersect->isChecked());
  EXPECT_EQ(imp.SEprecision->text(), "0.5");
  EXPECT_DOUBLE_EQ(imp.SegmentLength(), 0.5);
  EXPECT_EQ(imp.DefaultLID(), kCadastreLid);

  TDXFExpSettings exp(nullptr, &table_, ini_);
  exp.LoadIni();
  EXPECT_EQ(exp.DXFLayerName, "");
  // Joined by "or", the colours give 0 only if each of them is 0, so one check covers all four.
  EXPECT_EQ(exp.ChainsColor | exp.TextsColor | exp.SymbolsColor | exp.GeosetColor, 0u);
  EXPECT_TRUE(exp.cbAutoExport->isChecked());
  EXPECT_FALSE(exp.cbByType->isChecked());
  EXPECT_TRUE(exp.cbByType->isEnabled());
  // The automatic export decides what can be changed: with it on, cbByType is enabled and
  // GroupBox1 is not; with it off it is the other way round, as the next test checks.
  EXPECT_FALSE(exp.GroupBox1->isEnabled());
  EXPECT_TRUE(exp.cbAutoColors->isChecked());
  EXPECT_EQ(exp.panCol1->colour() | exp.panCol2->colour(), 0u);
  for (QCheckBox* on : {exp.ChainsCheckBox, exp.TextsCheckBox, exp.SymbolsCheckBox, exp.GeoPointsCheckBox})
    EXPECT_TRUE(on->isChecked());
  // Loading and showing the forms must not create the file; in these tests it is a click on
  // BitBtn1 that writes it.
  EXPECT_FALSE(std::filesystem::exists(ini_));
  // The file lies beside the program.
  EXPECT_EQ(DxfSettingsPath().filename(), "TarvixDXF.ini");
  EXPECT_EQ(DxfSettingsPath().parent_path(), QCoreApplication::applicationDirPath().toStdString());
}

TEST_F(DxfSettingsTest, BothFormsKeepTheirKeysInOneFile) {
  {
    TDXFImpSettings imp(nullptr, map_.get(), ini_);
    imp.LoadIni();
    imp.show();
    imp.CBLayers->setCurrentIndex(1);
    // Called by hand after the index is set from code, so that the change of layer takes effect
    // without a user's choice in the list.
    imp.CBLayersChange();
    imp.CBtexts->clear();
    // The list is emptied and the index set beside it, which shows that the two keys have
    // different sources: Index=2 comes from TextsUserIndex, the empty Caption from the list.
    imp.TextsUserIndex = 2;
    imp.TextsCheckBox->setChecked(false);
    imp.cbIntersect->setChecked(true);
    imp.SEprecision->setText("1.25");
    imp.BitBtn1->click();
    EXPECT_FALSE(imp.isVisible());
  }
  {
    TDXFExpSettings exp(nullptr, &table_, ini_);
    exp.LoadIni();
    exp.edDXFLayer->setText("Общ");
    // Takes the place of the colour dialog, so that a click on a panel gets its answer at once.
    // 0x00FF00 is the 65280 looked for in the file.
    exp.ChooseColour = [](Colour) { return std::optional<Colour>(0x00FF00); };
    // The defaults' colours are offered only without the automatic export.
    exp.panText->click();
    EXPECT_EQ(exp.TextsColor, 0u);
    exp.cbAutoExport->setChecked(false);
    exp.panText->click();
    exp.panCol2->click();
    exp.cbByType->setChecked(true);
    exp.SymbolsCheckBox->setChecked(false);
    exp.BitBtn1->click();
    EXPECT_EQ(table_.EndColour, 0x00FF00u);
    EXPECT_TRUE(table_.AutoColours);
  }
  const std::string text = IniText();
  // Index and Caption were written by the import form and DXFCaption by the export form after it:
  // saving one form must leave the other's keys in a shared section alone.
  EXPECT_THAT(text, ::testing::HasSubstr("[Layer]\r\nIndex=1\r\nCaption=Граници\r\nDXFCaption=Общ\r\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("[Texts]\r\nIndex=2\r\nCaption=\r\nColor=65280\r\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("[Line intersection]\r\nOn=1\r\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("[Automatic export]\r\nOn=0\r\nByType=1\r\n"));

  TDXFImpSettings imp(nullptr, map_.get(), ini_);
  imp.LoadIni();
  EXPECT_EQ(imp.LayerIndex, 1);
  EXPECT_EQ(imp.TextsUserIndex, 2);
  EXPECT_FALSE(imp.TextsCheckBox->isChecked());
  EXPECT_TRUE(imp.cbIntersect->isChecked());
  EXPECT_DOUBLE_EQ(imp.SegmentLength(), 1.25);
  imp.show();
  EXPECT_EQ(imp.CBLayers->currentText(), "Граници");
  TDXFExpSettings exp(nullptr, &table_, ini_);
  exp.LoadIni();
  EXPECT_EQ(exp.TextsColor, 0x00FF00u);
  EXPECT_EQ(exp.panText->colour(), 0x00FF00u);
  EXPECT_EQ(exp.panCol2->colour(), 0x00FF00u);
  // A stored state of a disabled box is still kept.
  EXPECT_FALSE(exp.cbAutoExport->isChecked());
  EXPECT_TRUE(exp.cbByType->isChecked());
  EXPECT_FALSE(exp.cbByType->isEnabled());
  EXPECT_TRUE(exp.GroupBox1->isEnabled());
  EXPECT_FALSE(exp.SymbolsCheckBox->isChecked());
}

TEST_F(DxfSettingsTest, TheSegmentLengthMustBeANumberAboveZero) {
  TDXFImpSettings imp(nullptr, map_.get(), ini_);
  imp.LoadIni();
  imp.show();
  struct Typed {
    const char* keys;
    const char* shown;
    bool warned;
  };
  // Every keystroke is checked: "," is no separator and an empty field is no number.
  const Typed cases[] = {{"0,", "0.5", true}, {"2.", "2.", false}, {"2.75", "2.75", false}, {"", "0.5", true}};
  for (const Typed& c : cases) {
    // A new log for each entry, so that the warning of one case does not count for the next.
    const BoxLog boxes;
    imp.SEprecision->selectAll();
    if (*c.keys)
      QTest::keyClicks(imp.SEprecision, c.keys);
    else
      QTest::keyClick(imp.SEprecision, Qt::Key_Backspace);
    EXPECT_EQ(imp.SEprecision->text(), c.shown) << c.keys;
    EXPECT_EQ(!boxes.boxes.empty(), c.warned) << c.keys;
  }
  // Zero and below pass while typed, but are never used nor kept.
  for (const char* bad : {"0", "-1"}) {
    // Set as a whole and not typed, then used and confirmed: SegmentLength throws, while the
    // button turns the same fault into one box, leaves the form open and writes nothing.
    imp.SEprecision->setText(bad);
    EXPECT_THROW(imp.SegmentLength(), Exception) << bad;
    const BoxLog boxes;
    imp.BitBtn1->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_THAT(boxes.boxes[0], ::testing::HasSubstr("по-голямо от 0"));
    EXPECT_TRUE(imp.isVisible());
  }
  EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(DxfSettingsTest, AStoredLayerTheMapLacksFallsBackToTheFirstAndCancelKeepsChangesUnsaved) {
  { std::ofstream(ini_) << "[Layer]\r\nIndex=2\r\n[Chains]\r\nIndex=7\r\n"; }
  TDXFImpSettings imp(nullptr, map_.get(), ini_);
  imp.LoadIni();
  {
    const BoxLog boxes;
    // The stored layer is compared with the map when the form is shown, not in LoadIni. The map
    // has two layers, 0 and 1, so the stored 2 is told in a box and replaced by 0, while the class
    // index 7 is kept unexamined.
    imp.show();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_THAT(boxes.boxes[0], ::testing::HasSubstr("Слоят записан в настройките не съществува"));
  }
  EXPECT_EQ(imp.LayerIndex, 0);
  EXPECT_EQ(imp.ChainsUserIndex, 7);
  // Another layer refills the lists; the stored default stays until the user picks a class.
  imp.CBLayers->setCurrentIndex(1);
  imp.CBLayersChange();
  EXPECT_EQ(imp.CBchains->currentIndex(), 0);
  EXPECT_EQ(imp.ChainsUserIndex, 7);
  imp.cbVisualDXF->setChecked(false);
  imp.BitBtn2->click();
  EXPECT_FALSE(imp.isVisible());
  EXPECT_FALSE(imp.cbVisualDXF->isChecked());
  // A second form reads the file afresh. It finds the old check mark and the layer 2 again:
  // neither the user's change nor the fallback to 0 was written.
  TDXFImpSettings again(nullptr, map_.get(), ini_);
  again.LoadIni();
  EXPECT_TRUE(again.cbVisualDXF->isChecked());
  EXPECT_EQ(again.LayerIndex, 2);

  std::ofstream(ini_) << "[Layer]\r\nDXFCaption=" << cp1251::encode("Много дълго име на DXF слой от файла") << "\r\n";
  TDXFExpSettings exp(nullptr, &table_, ini_);
  exp.LoadIni();
  // The stored name has 36 characters and is shown whole, though typing stops at 26. The limit
  // must therefore act on typed keys alone; a maximum length set on the QLineEdit would cut the
  // loaded name too.
  EXPECT_EQ(exp.edDXFLayer->text().toStdString(), "Много дълго име на DXF слой от файла");
  exp.edDXFLayer->clear();
  exp.cbAutoExport->setChecked(false);
  QTest::keyClicks(exp.edDXFLayer, "abcdefghijklmnopqrstuvwxyz0123");
  // Of the 30 characters typed the 26 letters stay and the four digits are refused.
  EXPECT_EQ(exp.edDXFLayer->text().size(), 26);
}

TEST(UserObjectClasses, NoLayerGivesNone) { EXPECT_TRUE(UserObjectClasses(nullptr, 1).empty()); }

}  // namespace dxf_settings_test
}  // namespace drawlink
