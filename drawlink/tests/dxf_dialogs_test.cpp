// The DXF dialogs on the offscreen platform: the export dialog building pairs, keeping them in
// ".drt" files and exporting the map and a window; the import dialog opening a file into its tree,
// pairing a layer and a colour and importing; both refusing input but a stop while a run goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>
#include <string>

#include "drawlink/dxf_export_dlg.h"
#include "drawlink/dxf_import.h"
#include "drawlink/dxf_import_dlg.h"
#include "drawlink/dxf_parser.h"
#include "drawlink/references_table.h"
#include "drawlink/tests/export_map.h"
#include "drawlink/tests/read_helpers.h"
#include "formkit/hint_list_box.h"
#include "layerstore/primitive_ch.h"
#include "platform/docx/tests/scratch_folder.h"

namespace drawlink {
namespace dxf_dialogs_test {

using ::testing::ElementsAre;

std::vector<std::string> Items(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

std::vector<std::string> Pairs(const TReferencesTable& list) {
  std::vector<std::string> out;
  for (const auto& layer : list.Layers) {
    out.push_back(layer->Record.DxfLayer + "=" + std::to_string(layer->Record.MapLayer));
    for (const auto& p : layer->Primitives)
      out.push_back("  " + p->Record.Caption + " t" + std::to_string(p->Record.DxfType) + " u" +
                    std::to_string(p->Record.UserIndex) + " c" + std::to_string(p->Record.Colour));
  }
  return out;
}

class DxfDialogsTest : public ExportMapFixture {
protected:
  ScratchFolder scratch_;
  std::filesystem::path ini_ = scratch_ / kDxfSettingsFile;
};

TEST_F(DxfDialogsTest, TheExportDialogBuildsPairsAndKeepsThemInFiles) {
  TExportDXFDlg dialog(nullptr, map_.get(), {}, ini_);
  EXPECT_EQ(dialog.windowTitle(), "AutoCAD DXF експорт");
  // The settings' first use colours the list's entries along the gradient.
  EXPECT_TRUE(dialog.List->AutoColours);
  dialog.List->AutoColours = false;
  EXPECT_EQ(dialog.WindowComboBox->currentText(), "Цялата карта");
  TDXFNewLayerDLG& layer = *dialog.DXFNewLayerDLG;
  EXPECT_THAT(Items(layer.cbTarvixLayer), ElementsAre("Кадастър", "Граници"));
  dialog.btnNewLayer->click();
  EXPECT_TRUE(layer.isVisible());
  // An empty DXF layer name only hides the form.
  layer.BitBtn1->click();
  EXPECT_FALSE(layer.isVisible());
  EXPECT_EQ(dialog.List->Count(), 0);
  layer.cbTarvixLayer->setCurrentIndex(1);
  layer.cbTarvixLayerChange();
  EXPECT_EQ(layer.edDXFLayer->text(), "Граници");
  layer.BitBtn1->click();
  layer.cbTarvixLayer->setCurrentIndex(0);
  layer.cbTarvixLayerChange();
  layer.edDXFLayer->setText("Имоти");
  layer.BitBtn1->click();
  // Each pair names its map layer by its place in the map's list.
  EXPECT_THAT(Pairs(*dialog.List), ElementsAre("Граници=1", "Имоти=0"));

  TDXFNewPrimDLG& prim = *dialog.DXFNewPrimDLG;
  {
    // No layer pair selected: nothing is added, the list says why, once.
    const BoxLog boxes;
    dialog.btnNewPrim->click();
    prim.BitBtn1->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Няма избран слой !")));
  }
  // The user objects offered are those of the selected pair's layer; the hidden class is not.
  dialog.List->SelectedLayer = 1;
  prim.cbPrimType->setCurrentIndex(2);
  prim.cbPrimTypeChange();
  EXPECT_THAT(Items(prim.cbTarvixPrimType), ElementsAre("Всички", "Ограда 1"));
  prim.cbTarvixPrimType->setCurrentIndex(1);
  prim.Panel1->setColour(0x0000FF);
  prim.BitBtn1->click();
  dialog.List->SelectedLayer = 0;
  // All kinds of the borders layer at once, each class with its display colour.
  prim.cbPrimType->setCurrentIndex(0);
  prim.cbPrimTypeChange();
  prim.BitBtn1->click();
  EXPECT_EQ(prim.cbPrimType->currentText(), "Етикети");
  EXPECT_THAT(Pairs(*dialog.List),
              ElementsAre("Граници=1", "  Вериги-Вътрешна 3 t0 u3 c0", "  Вериги-Граница 7 t0 u7 c0", "Имоти=0",
                          "  Вериги-Ограда 1 t0 u1 c255"));

  // Kept as typed, ".drt" appended unless the name ends in it in any case.
  const std::string saved = (scratch_ / "Пары").string();
  dialog.AskSaveName = [&](const QString&, int) { return saved; };
  dialog.btnSave->click();
  ASSERT_TRUE(std::filesystem::exists(saved + ".drt"));
  dialog.AskSaveName = [&](const QString&, int) { return saved + ".DRT"; };
  dialog.btnSave->click();
  EXPECT_TRUE(std::filesystem::exists(saved + ".DRT"));
  EXPECT_FALSE(std::filesystem::exists(saved + ".DRT.drt"));
  const auto before = Pairs(*dialog.List);
  dialog.btnDelete->click();
  dialog.AskOpenName = [&](const QString&, int) { return saved + ".drt"; };
  dialog.btnLoad->click();
  EXPECT_EQ(Pairs(*dialog.List), before);
  {
    // A file that cannot be read leaves the list as it was.
    const BoxLog boxes;
    dialog.AskOpenName = [&](const QString&, int) { return saved + ".missing"; };
    dialog.btnLoad->click();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Pairs(*dialog.List), before);
  }
  dialog.AskSaveName = [&](const QString&, int) { return (scratch_ / "Град.dxf.old").string(); };
  dialog.butSaveAs->click();
  EXPECT_EQ(dialog.edFile->text().toStdString(), (scratch_ / "Град.dxf.old.dxf").string());
}

TEST_F(DxfDialogsTest, TheExportDialogExportsTheMapAndTheViewsWindow) {
  std::optional<TUWindow> view;
  TExportDXFDlg dialog(
      nullptr, map_.get(), [&view] { return view; }, ini_);
  const auto file = scratch_ / "map.dxf";
  const std::string written = "Експорт DXF|Картата е експортирана във файла " + file.string();
  // No file named: nothing at all.
  dialog.btnImpExp->click();
  EXPECT_EQ(dialog.CGauge1->value(), 0);
  dialog.edFile->setText(QString::fromStdString(file.string()));
  {
    // The end says where the file went.
    const BoxLog boxes;
    dialog.btnImpExp->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(written));
  }
  const auto entities = Read(file);
  EXPECT_EQ(entities.size(), 10u);
  // Each map layer on a DXF layer of its own, as the automatic export of the settings names them.
  std::set<std::string> layers;
  for (const std::string& e : entities)
    layers.insert(e.substr(e.find('|') + 1, e.find('|', e.find('|') + 1) - e.find('|') - 1));
  EXPECT_THAT(layers, ElementsAre(std::to_string(kBordersLid), std::to_string(kCadastreLid)));
  // The steps add up to more than 100.
  EXPECT_EQ(dialog.CGauge1->value(), 100);
  dialog.WindowComboBox->setCurrentIndex(TExportDXFDlg::kCurrentWindow);
  {
    const BoxLog boxes;
    std::filesystem::remove(file);
    dialog.btnImpExp->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Няма отворен картен изглед")));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(dialog.btnImpExp->isEnabled());
  }
  view = TUWindow{0, 0, 27, 27};
  {
    const BoxLog boxes;
    dialog.btnImpExp->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(written));
  }
  EXPECT_EQ(Read(file).size(), 3u);
}

TEST_F(DxfDialogsTest, WhileTheExportRunsOnlyAStopIsTaken) {
  TExportDXFDlg dialog(nullptr, map_.get(), {}, ini_);
  const auto file = scratch_ / "stopped.dxf";
  dialog.edFile->setText(QString::fromStdString(file.string()));
  dialog.show();
  const BoxLog boxes;
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    checked = true;
    EXPECT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.btnImpExp->isEnabled());
    EXPECT_FALSE(dialog.edFile->isEnabled());
    EXPECT_FALSE(dialog.DXFExpSettings->isEnabled());
    EXPECT_TRUE(dialog.btnEnd->isEnabled());
    // A second run is refused; "Край" stops the one going on and leaves the dialog open.
    dialog.btnImpExpClick();
    dialog.btnEnd->click();
  });
  dialog.btnImpExp->click();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The stop says that no file was written, naming it.
  EXPECT_THAT(boxes.boxes,
              ElementsAre("Експорт DXF|Експортът е прекъснат. Файлът " + file.string() + " не е записан."));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.btnImpExp->isEnabled());
  dialog.btnEnd->click();
  EXPECT_FALSE(dialog.isVisible());
}

// A file with a layer named with a space: a yellow line and a red one.
std::string SpacedLayerFile() {
  return SmallFile(
      "0\nLINE\n8\nroads 2\n62\n2\n10\n1\n20\n2\n30\n0\n11\n4\n21\n5\n31\n0\n"
      "0\nLINE\n8\nroads 2\n62\n1\n10\n5\n20\n5\n30\n0\n11\n8\n21\n5\n31\n0\n");
}

TEST_F(DxfDialogsTest, TheImportDialogPairsALayerAndAColourAndImports) {
  const auto dxf = scratch_ / "roads.dxf";
  WriteBytes(dxf, SpacedLayerFile());
  TImportDXFDlg dialog(nullptr, map_.get(), ini_);
  EXPECT_EQ(dialog.windowTitle(), "AutoCAD DXF импорт");
  EXPECT_EQ(dialog.SelectedLID, kCadastreLid);
  // No type chosen yet: another map layer lists nothing.
  dialog.ComboBox1->setCurrentIndex(1);
  dialog.ComboBox1Change();
  EXPECT_EQ(dialog.ListBox1->count(), 0);
  {
    const BoxLog boxes;
    dialog.OpenFile((scratch_ / "missing.dxf").string());
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Грешка при отваряне на файла ")));
    EXPECT_EQ(dialog.Drawing(), nullptr);
  }
  dialog.AskOpenName = [&](const QString&, int) { return dxf.string(); };
  dialog.Button1->click();
  ASSERT_NE(dialog.Drawing(), nullptr);
  ASSERT_EQ(dialog.TreeView1->topLevelItemCount(), 1);
  QTreeWidgetItem* layer = dialog.TreeView1->topLevelItem(0);
  ASSERT_EQ(layer->childCount(), 2);
  EXPECT_EQ(layer->child(0)->text(0), "Line 0");
  EXPECT_FALSE(dialog.DXFFileInfo->ListBox1->findItems("Layers : 1", Qt::MatchExactly).isEmpty());

  // A kind's pair needs its user object, and says so.
  dialog.TreeView1->setCurrentItem(layer->child(0));
  EXPECT_EQ(dialog.SelectedDxfType, kDxfLine);
  EXPECT_EQ(dialog.SelectedKind, 1);
  ASSERT_EQ(dialog.ListBox1->count(), 4);
  {
    const BoxLog boxes;
    dialog.btnJoin->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Изберете потребителски обект")));
    EXPECT_EQ(dialog.List->Count(), 0);
  }
  // The filter narrows the list to the rows containing its text.
  dialog.edFilter->setText("Вътр");
  ASSERT_EQ(dialog.ListBox1->count(), 1);
  dialog.ListBox1->setCurrentRow(0);
  dialog.btnJoin->click();
  // With its user object the kind's pair comes with its layer's pair to the chosen map layer: the
  // whole name pairs, space and all; the colour is the yellow of the line's swatch.
  const auto pairs = ElementsAre("roads 2=3", "  Line 0-Вътрешна 3 t1 u3 c65535");
  EXPECT_THAT(Pairs(*dialog.List), pairs);
  {
    // Each pair once: the kind and the layer again are refused with a word.
    const BoxLog boxes;
    dialog.btnJoin->click();
    dialog.TreeView1->setCurrentItem(layer);
    dialog.btnJoin->click();
    EXPECT_THAT(boxes.boxes,
                ElementsAre(::testing::HasSubstr("вече е свързан"), ::testing::HasSubstr("вече е свързан")));
    EXPECT_THAT(Pairs(*dialog.List), pairs);
  }

  std::vector<std::string> made;
  map_->OnGenPrimitive = [&](TPrimitive* p) {
    made.push_back(std::to_string(p->Layer->LID) + " u" + std::to_string(p->Get_UserIndex()));
  };
  dialog.DXFImpSettings->SEprecision->setText("0");
  {
    // A failure is shown and the dialog stays usable.
    const BoxLog boxes;
    dialog.btnImpExp->click();
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("по-голямо от 0")));
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(dialog.btnImpExp->isEnabled());
  }
  dialog.DXFImpSettings->SEprecision->setText("0.5");
  dialog.DXFImpSettings->ChainsUserIndex = 7;
  {
    const BoxLog boxes;
    dialog.btnImpExp->click();
    // The run ends with its result, once.
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Импортирани обекти: 2")));
  }
  // The yellow line by its pair, the red one with the settings' default class.
  EXPECT_THAT(made, ElementsAre("3 u3", "3 u7"));
  EXPECT_EQ(dialog.CGauge1->value(), 100);
}

// A drawing that names its unit: the dialog asks whether to bring it to metres, and takes it as it
// is at "Не", nothing at "Отказ"; the line's ends say where it went.
TEST_F(DxfDialogsTest, TheImportDialogAsksWhetherADrawingInItsUnitGoesIntoMetres) {
  const auto dxf = scratch_ / "mm.dxf";
  WriteBytes(dxf,
             "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
             "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nL\n10\n1000\n20\n2000\n30\n0\n11\n4000\n21\n6000\n31\n0\n"
             "0\nENDSEC\n0\nEOF\n");
  TImportDXFDlg dialog(nullptr, map_.get(), ini_);
  dialog.OpenFile(dxf.string());
  ASSERT_NE(dialog.Drawing(), nullptr);
  dialog.DXFImpSettings->SEprecision->setText("0.5");
  struct Case {
    int answer;
    std::vector<TUWindow> made;
    std::size_t boxes;
  };
  const Case cases[] = {{MessageBoxes::IDYES, {{1, 2, 4, 6}}, 2},
                        {MessageBoxes::IDNO, {{1000, 2000, 4000, 6000}}, 2},
                        {MessageBoxes::IDCANCEL, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::vector<TUWindow> made;
    map_->OnGenPrimitive = [&](TPrimitive* p) {
      auto* chain = static_cast<TPrimitiveCH*>(p);
      ASSERT_EQ(2, chain->Get_PointsCount());
      const TUPoint a = chain->Get_Points(0), b = chain->Get_Points(1);
      made.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    };
    const BoxLog boxes(c.answer);
    dialog.btnImpExp->click();
    ASSERT_EQ(c.boxes, boxes.boxes.size());
    EXPECT_THAT(boxes.boxes[0], ::testing::HasSubstr("Чертежът е в милиметри"));
    ASSERT_EQ(c.made.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_DOUBLE_EQ(c.made[i].XMin, made[i].XMin);
      EXPECT_DOUBLE_EQ(c.made[i].YMin, made[i].YMin);
      EXPECT_DOUBLE_EQ(c.made[i].XMax, made[i].XMax);
      EXPECT_DOUBLE_EQ(c.made[i].YMax, made[i].YMax);
    }
  }
}

TEST_F(DxfDialogsTest, WhileTheImportRunsASecondRunAndANewFileAreRefused) {
  const auto dxf = scratch_ / "roads.dxf";
  WriteBytes(dxf, SpacedLayerFile());
  TImportDXFDlg dialog(nullptr, map_.get(), ini_);
  dialog.OpenFile(dxf.string());
  int made = 0;
  map_->OnGenPrimitive = [&](TPrimitive*) { ++made; };
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    checked = true;
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_FALSE(dialog.btnJoin->isEnabled());
    EXPECT_FALSE(dialog.TreeView1->isEnabled());
    dialog.btnImpExpClick();
    // Closing is a stop: the drawing stays while its run goes on.
    dialog.reject();
    EXPECT_NE(dialog.Drawing(), nullptr);
  });
  {
    const BoxLog boxes;
    dialog.btnImpExp->click();
    EXPECT_TRUE(checked);
    // Stopped: nothing was committed, and the run says so.
    EXPECT_EQ(made, 0);
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Импортът е прекъснат.")));
  }
  EXPECT_NE(dialog.Drawing(), nullptr);
  {
    const BoxLog boxes;
    dialog.btnImpExp->click();
    EXPECT_EQ(made, 2);
    EXPECT_THAT(boxes.boxes, ElementsAre(::testing::HasSubstr("Импортирани обекти: 2")));
  }
  dialog.btnEnd->click();
  EXPECT_EQ(dialog.Drawing(), nullptr);
}

}  // namespace dxf_dialogs_test
}  // namespace drawlink
