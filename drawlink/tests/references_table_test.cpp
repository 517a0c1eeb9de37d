// The correspondence list: its ".drt" bytes, saving and loading back, damaged and missing files,
// the look-ups, the refusals, the rows with their names and selection by click, and the automatic
// colours.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "drawlink/references_table.h"
#include "drawlink/tests/read_helpers.h"
#include "formkit/tests/qt_app_fixture.h"
#include "platform/docx/tests/scratch_folder.h"

namespace drawlink {
namespace references_table_test {

using ::testing::ElementsAre;

class ReferencesTableTest : public QtAppTest {
protected:
  // Two layer entries of the import side: "Граници" onto LID 7 with two primitive pairs, "Път" onto 3.
  static void Fill(TReferencesTable& t) {
    t.AddLayer({"Граници", 7, 99, "Граници -> Кадастър"});
    t.SelectedLayer = 0;
    t.AddPrimitive({12, 0x0000FF, "Линия червена", kDxfLine, 21}, false);
    t.AddPrimitive({-1, 0x00FF00, "Текст", kDxfText, 5}, true);
    t.AddLayer({"Път", 3, 0, "Път"});
  }
  static std::vector<std::string> Entries(const TReferencesTable& t) {
    std::vector<std::string> out;
    for (const auto& l : t.Layers) {
      out.push_back(l->Record.DxfLayer + "|" + std::to_string(l->Record.MapLayer) + "|" +
                    std::to_string(l->Record.PrimitiveCount) + "|" + l->Record.Caption);
      for (const auto& p : l->Primitives)
        out.push_back("  " + std::to_string(p->Record.Tag) + "|" + std::to_string(p->Record.Colour) + "|" +
                      p->Record.Caption + "|" + std::to_string(p->Record.DxfType) + "|" +
                      std::to_string(p->Record.UserIndex));
    }
    return out;
  }
  ScratchFolder folder_;
};

TEST_F(ReferencesTableTest, DrtBytesAreTheRecordLayout) {
  TReferencesTable t(nullptr, false);
  Fill(t);
  const std::string bytes = t.Bytes();
  ASSERT_EQ(bytes.size(), 520u * 2 + 272u * 2);
  std::string layer(520, '\0');
  layer[0] = 7;
  layer.replace(1, 7, "\xc3\xf0\xe0\xed\xe8\xf6\xe8");
  layer.replace(256, 8, std::string("\x07\0\0\0\x02\0\0\0", 8));
  const std::string caption = "\xc3\xf0\xe0\xed\xe8\xf6\xe8 -> \xca\xe0\xe4\xe0\xf1\xf2\xfa\xf0";
  layer[264] = static_cast<char>(caption.size());
  layer.replace(265, caption.size(), caption);
  EXPECT_EQ(bytes.substr(0, 520), layer);
  std::string prim(272, '\0');
  prim.replace(0, 8, std::string("\x0c\0\0\0\xff\0\0\0", 8));
  prim[8] = 13;
  prim.replace(9, 13, "\xcb\xe8\xed\xe8\xff \xf7\xe5\xf0\xe2\xe5\xed\xe0");
  prim.replace(264, 8, std::string("\x01\0\0\0\x15\0\0\0", 8));
  EXPECT_EQ(bytes.substr(520, 272), prim);
  // A Tag of -1 is all ones.
  EXPECT_EQ(bytes.substr(792, 4), std::string("\xff\xff\xff\xff"));
  EXPECT_EQ(bytes.substr(1064 + 256, 8), std::string("\x03\0\0\0\0\0\0\0", 8));
}

TEST_F(ReferencesTableTest, SavedListLoadsBackEqual) {
  TReferencesTable t(nullptr, false);
  Fill(t);
  ASSERT_TRUE(t.SaveToFile((folder_ / "a.drt").string()));
  TReferencesTable back(nullptr, false);
  ASSERT_TRUE(back.LoadFromFile((folder_ / "a.drt").string()));
  EXPECT_EQ(Entries(back), Entries(t));
  EXPECT_THAT(Entries(back), ElementsAre("Граници|7|2|Граници -> Кадастър", "  12|255|Линия червена|1|21",
                                         "  -1|65280|Текст|4|5", "Път|3|0|Път"));
  TReferencesTable empty(nullptr, false);
  ASSERT_TRUE(empty.SaveToFile((folder_ / "e.drt").string()));
  EXPECT_EQ(readFileBytes(folder_ / "e.drt"), "");
  ASSERT_TRUE(empty.LoadFromFile((folder_ / "e.drt").string()));
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(ReferencesTableTest, DamagedAndMissingFiles) {
  TReferencesTable t(nullptr, false);
  Fill(t);
  const std::string bytes = t.Bytes();
  // Cut inside the second primitive record: the first stays and the count says so.
  WriteBytes(folder_ / "cut.drt", bytes.substr(0, 520 + 272 + 100));
  TReferencesTable cut(nullptr, false);
  ASSERT_TRUE(cut.LoadFromFile((folder_ / "cut.drt").string()));
  EXPECT_THAT(Entries(cut), ElementsAre("Граници|7|1|Граници -> Кадастър", "  12|255|Линия червена|1|21"));
  // A count far past the records read.
  std::string lying = bytes.substr(0, 520);
  lying.replace(260, 4, "\xff\xff\xff\x7f");
  WriteBytes(folder_ / "lying.drt", lying);
  TReferencesTable l(nullptr, false);
  ASSERT_TRUE(l.LoadFromFile((folder_ / "lying.drt").string()));
  EXPECT_THAT(Entries(l), ElementsAre("Граници|7|0|Граници -> Кадастър"));
  const BoxLog boxes;
  TReferencesTable missing(nullptr, false);
  EXPECT_FALSE(missing.LoadFromFile((folder_ / "none.drt").string()));
  EXPECT_FALSE(t.SaveToFile((folder_ / "no" / "x.drt").string()));
  EXPECT_THAT(boxes.boxes, ElementsAre("Грешка|Cannot read file " + (folder_ / "none.drt").string(),
                                       "Грешка|Cannot save file " + (folder_ / "no" / "x.drt").string()));
}

TEST_F(ReferencesTableTest, LookUpsAndRefusals) {
  TReferencesTable t(nullptr, false);
  {
    const BoxLog boxes;
    EXPECT_FALSE(t.AddPrimitive({}, true));
    t.AddLayer({"A", 1, 0, "A"});
    EXPECT_FALSE(t.AddPrimitive({}, true));
    EXPECT_THAT(boxes.boxes,
                ElementsAre("Грешка|Трябва първо да сте свързали два слоя, преди да можете да свързвате примитиви !",
                            "Грешка|Няма избран слой !"));
  }
  t.AddLayer({"A", 2, 0, "A second"});
  t.AddLayer({"B", 3, 0, "B"});
  TRefLayerRecord found;
  EXPECT_FALSE(t.FindLayer("a", found));
  EXPECT_EQ(found.DxfLayer, "B");  // the last looked at
  ASSERT_TRUE(t.FindLayer("A", found));
  EXPECT_EQ(found.MapLayer, 1);
  EXPECT_EQ(t.SelectedLayer, 0);
  ASSERT_TRUE(t.AddPrimitive({-1, 5, "p", kDxfArc, 9}, true));
  TRefPrimitiveRecord p;
  EXPECT_TRUE(t.FindPrimitiveInSelectedLayer(kDxfArc, 5, p));
  EXPECT_FALSE(t.FindPrimitiveInSelectedLayer(kDxfArc, 6, p));
  TRefLayerRecord layer;
  EXPECT_TRUE(t.FindPrimitive(1, kDxfArc, 9, p, layer));
  EXPECT_EQ(layer.Caption, "A");
  EXPECT_FALSE(t.FindPrimitive(2, kDxfArc, 9, p, layer));
}

TEST_F(ReferencesTableTest, RowsAreNamedAndSelectedByClick) {
  QScrollArea host;
  host.resize(300, 200);
  TReferencesTable t(&host, false);
  Fill(t);
  host.show();
  auto* layerLabel = host.findChild<QLabel*>("Layer0");
  auto* primitive = host.findChild<QLabel*>("Layer0Label1");
  auto* swatch = host.findChild<QFrame*>("Layer0Panel0");
  ASSERT_TRUE(layerLabel && primitive && swatch && host.findChild<QLabel*>("Layer1"));
  EXPECT_EQ(layerLabel->text(), "Слоеве : Граници -> Кадастър   Примитиви : ");
  EXPECT_EQ(primitive->text(), "Текст");
  EXPECT_EQ(swatch->geometry(), QRect(5, 20, 20, 20));
  EXPECT_EQ(primitive->pos(), QPoint(30, 44));
  EXPECT_EQ(host.findChild<QLabel*>("Layer1")->pos(), QPoint(0, 66));
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(255, 0, 0));
  QTest::mouseClick(primitive, Qt::LeftButton);
  EXPECT_EQ(t.SelectedLayer, 0);
  EXPECT_EQ(t.SelectedPrimitive, 1);
  EXPECT_EQ(primitive->backgroundRole(), QPalette::Light);
  QTest::mouseClick(host.findChild<QLabel*>("Layer1"), Qt::LeftButton);
  EXPECT_EQ(t.SelectedLayer, 1);
  EXPECT_EQ(t.SelectedPrimitive, -1);
  EXPECT_EQ(primitive->backgroundRole(), QPalette::Button);
  // Deleting the selected layer entry leaves the first with its rows, nothing selected.
  t.DeleteSelected();
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(host.findChild<QLabel*>("Layer1"), nullptr);
  EXPECT_EQ(t.SelectedLayer, -1);
}

TEST_F(ReferencesTableTest, AutomaticColoursRunFromStartToOneStepBeforeTheEnd) {
  TReferencesTable t(nullptr, false);
  t.AutoColours = true;
  t.AddLayer({"A", 1, 0, "A"});
  t.SelectedLayer = 0;
  for (int i = 0; i < 3; ++i) t.AddPrimitive({-1, 0, "p", kDxfLine, i}, false);
  t.AddLayer({"B", 2, 0, "B"});
  t.SelectedLayer = 1;
  for (int i = 0; i < 2; ++i) t.AddPrimitive({-1, 0, "p", kDxfLine, i}, false);
  QScrollArea host;
  t.Host = &host;
  t.Refresh();
  EXPECT_THAT(Entries(t), ElementsAre("A|1|3|A", "  -1|16777215|p|1|0", "  -1|11184810|p|1|1", "  -1|5592405|p|1|2",
                                      "B|2|2|B", "  -1|16777215|p|1|0", "  -1|0|p|1|1"));
}

}  // namespace references_table_test
}  // namespace drawlink
