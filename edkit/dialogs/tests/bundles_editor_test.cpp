// The line bundle editor on the bundles the program ships and a layer's real user-object table:
// the grid's texts, widths typed, colours chosen for a view index two classes share, the swatches
// each row keeps, the INI file saved and loaded again, a failed save, and the ways out.
#include <QColorDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <memory>

#include "dialogs_fixture.h"
#include "edkit/dialogs/bundles_editor_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/user_objects.h"
#include "platform/ini/mem_ini_file.h"
#include "utils/tests/scripted_prompts.h"
#include "viewkit/bundles.h"

namespace bundles_editor_test {

using namespace bundles_editor;

// Drives the editor through its grid and checks each edit in the TBundles it works on. SetUp gives
// the layer four classes, loads the shipped bundles and shows the dialog, which holds pointers to
// both the bundles and the class table. Two of the classes share view index 7, so one edit there
// concerns two rows. Modal boxes are answered through whenModal, which has to be set up before the
// call that opens the box, because that call does not return until the box closes.
constexpr int kShared = 7, kRoadView = 2;
// A colour as the bundles keep it (0x00BBGGRR) and as Qt names it.
constexpr std::uint32_t kChosen = 0x00336699;
// Red is the low byte of a bundle colour: 0x00336699 splits into red 0x99, green 0x66 and blue
// 0x33.
const QColor kChosenColor(0x99, 0x66, 0x33);

// Returns a copy, so a line fetched before an edit can be compared with one fetched after it.
TLineBundle LineOf(const TBundles& bundles, int index) {
  TLineBundle line{};
  bundles.GetBundleRepr(BundleKind::kLines, index, line);
  return line;
}

class BundlesEditorTest : public dialogs_test::DialogsFixture {
public:
  void SetUp() override {
    DialogsFixture::SetUp();
    // In {1, 12, 2, ...} the 1 is the chain kind, 12 the class's user index and 2 its view index,
    // which picks the line bundle. The last class has kind 3 and must not appear in the grid.
    SetClasses({{1, 10, kShared, 0, 0, "Граница"},
                {1, 11, kShared, 0, 0, "Ограда"},
                {1, 12, kRoadView, 0, 0, "Път"},
                {3, 1, 4, 0, 0, "Имот"}},
               {});
    bundles.LoadBundlesRepr(std::filesystem::path(TRV_RESOURCES) / "DisplayBundles.ini", user);
    uo = std::make_unique<TUserObjects>(layer);
    dlg = std::make_unique<TBundlesEditorDlg>(nullptr, &bundles, uo.get());
    dlg->show();
  }
  // The dialog goes first because it holds a plain pointer to the class table, and the table goes
  // before the fixture takes down the layer it was made from.
  void TearDown() override {
    dlg.reset();
    uo.reset();
    DialogsFixture::TearDown();
  }
  QString Text(int row, int column) const { return dlg->sgChains->item(row, column)->text(); }
  // Reads the painted pixel rather than the stored colour. The centre of the cell lies inside the
  // swatch, which is only slightly smaller than the cell.
  QColor SwatchColor(int row) {
    const QImage picture = dlg->sgChains->viewport()->grab().toImage();
    return picture.pixelColor(dlg->sgChains->visualItemRect(dlg->sgChains->item(row, kColorColumn)).center());
  }
  void ChooseColor(int row, bool confirm) {
    whenModal<QColorDialog>([confirm](QColorDialog* box) {
      box->setCurrentColor(kChosenColor);
      confirm ? box->accept() : box->reject();
    });
    dlg->sgChainsDblClick(row, kColorColumn);
  }
  void SaveTo(const std::filesystem::path& file) {
    whenModal<QFileDialog>([file](QFileDialog* box) {
      box->setDirectory(QString::fromStdString(file.parent_path().string()));
      // The field is found by its name in Qt's own file dialog; a native one has no such child.
      box->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.filename().string()));
      // Called by name because QFileDialog::accept is protected.
      QMetaObject::invokeMethod(box, "accept");
    });
    dlg->btnSave->click();
  }

  ScriptedUserPrompts<> user;
  TBundles bundles;
  std::unique_ptr<TUserObjects> uo;
  std::unique_ptr<TBundlesEditorDlg> dlg;
};

TEST(BundlesEditorRules, WidthsSwatchesAndTheSampleLine) {
  EXPECT_EQ(WidthText(0.5), "0.50");
  // The double nearest to 1.255 lies slightly below it, so two decimals give 1.25 and not 1.26.
  EXPECT_EQ(WidthText(1.255), "1.25");
  EXPECT_EQ(TypedWidth("0.75"), 0.75);
  EXPECT_FALSE(TypedWidth("abc"));
  EXPECT_FALSE(TypedWidth(" . "));
  // The swatch is inset by 5 on the left and right and by 3 at the top and bottom: 42 - 10 = 32
  // and 24 - 6 = 18.
  EXPECT_EQ(SwatchRect(QRect(100, 20, 42, 24)), QRect(105, 23, 32, 18));
  // The sample runs over 10, 50 and 90 percent of the width; its ends lie at half the height and
  // its middle at three quarters, 375 of 500.
  const std::array<TUPoint, 3> points = SamplePoints({0, 0, 1000, 500});
  EXPECT_DOUBLE_EQ(points[0].x, 100);
  EXPECT_DOUBLE_EQ(points[0].y, 250);
  EXPECT_DOUBLE_EQ(points[1].x, 500);
  EXPECT_DOUBLE_EQ(points[1].y, 375);
  EXPECT_DOUBLE_EQ(points[2].x, 900);
  EXPECT_DOUBLE_EQ(points[2].y, 250);
}

TEST_F(BundlesEditorTest, ListsEveryChainClassWithItsBundle) {
  EXPECT_EQ(dlg->windowTitle(), "Редактор");
  QStringList headers;
  for (int column = 0; column < 4; ++column) headers << dlg->sgChains->horizontalHeaderItem(column)->text();
  EXPECT_EQ(headers, (QStringList{"Тип верига", "Дебелина", "Цвят", "Вид на веригата"}));
  ASSERT_EQ(dlg->sgChains->rowCount(), 3);
  EXPECT_EQ(Text(0, kNameColumn), "Граница(7)");
  EXPECT_EQ(Text(1, kNameColumn), "Ограда(7)");
  EXPECT_EQ(Text(2, kNameColumn), "Път(2)");
  // The name cell carries the class's user index, 12, while its text shows the view index, 2.
  EXPECT_EQ(dlg->sgChains->item(2, kNameColumn)->data(Qt::UserRole).toInt(), 12);
  EXPECT_EQ(Text(0, kWidthColumn), WidthText(LineOf(bundles, kShared).Width));
  EXPECT_EQ(Text(2, kWidthColumn), "0.35");
  EXPECT_EQ(dlg->RowColor(0), LineOf(bundles, kShared).Colors[0]);
  for (int column : {kNameColumn, kColorColumn, kSampleColumn})
    EXPECT_FALSE(dlg->sgChains->item(0, column)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)) << column;
  EXPECT_TRUE(dlg->sgChains->item(0, kWidthColumn)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(SwatchColor(2), QColor(0x80, 0, 0));
}

TEST_F(BundlesEditorTest, TypedWidthGoesIntoTheBundleAtOnce) {
  const TLineBundle before = LineOf(bundles, kRoadView);
  // Setting the item's text stands in for typing, and no button is pressed before the bundle is
  // read.
  dlg->sgChains->item(2, kWidthColumn)->setText("1.25");
  EXPECT_DOUBLE_EQ(LineOf(bundles, kRoadView).Width, 1.25);
  EXPECT_EQ(LineOf(bundles, kRoadView).Style, before.Style);

  // A text that is no number leaves the last good width, 1.25, in the bundle.
  dlg->sgChains->item(2, kWidthColumn)->setText("abc");
  EXPECT_DOUBLE_EQ(LineOf(bundles, kRoadView).Width, 1.25);
  dlg->sgChains->item(2, kWidthColumn)->setText("0.5");
  EXPECT_DOUBLE_EQ(LineOf(bundles, kRoadView).Width, 0.5);
}

TEST_F(BundlesEditorTest, ColourOfASharedViewIndexChangesTheBundleOfBothRows) {
  // Taken before the colour is chosen, as the test needs the colour row 1 was first shown with.
  const std::uint32_t old = dlg->RowColor(1);
  ChooseColor(0, true);
  const TLineBundle line = LineOf(bundles, kShared);
  for (std::uint32_t c : line.Colors) EXPECT_EQ(c, kChosen);
  EXPECT_EQ(dlg->RowColor(0), kChosen);
  EXPECT_EQ(SwatchColor(0), kChosenColor);
  // The other row keeps the colour it was shown with until the dialog is shown again.
  EXPECT_EQ(dlg->RowColor(1), old);
  EXPECT_EQ(SwatchColor(1), QColor(old & 0xFF, (old >> 8) & 0xFF, (old >> 16) & 0xFF));
  // Showing the dialog again makes the rows take their colours from the bundles anew, so row 1
  // catches up with row 0.
  dlg->hide();
  dlg->show();
  EXPECT_EQ(dlg->RowColor(1), kChosen);
  // A colour dialog cancelled changes nothing.
  whenModal<QColorDialog>([](QColorDialog* box) {
    box->setCurrentColor(Qt::green);
    box->reject();
  });
  dlg->sgChainsDblClick(1, kColorColumn);
  EXPECT_EQ(LineOf(bundles, kShared).Colors[0], kChosen);
  EXPECT_EQ(dlg->RowColor(1), kChosen);
  // A double click on another column opens nothing.
  dlg->sgChainsDblClick(2, kNameColumn);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BundlesEditorTest, SavedFileLoadsAgainWithTheChanges) {
  dlg->sgChains->item(0, kWidthColumn)->setText("0.9");
  ChooseColor(0, true);
  const auto file = root_ / "Edited.ini";
  SaveTo(file);
  ASSERT_TRUE(std::filesystem::exists(file));
  {
    // The saved file names the line-shape file the program ships beside it.
    const ini::TMemIniFile saved(file);
    // The width 0.9 is written with two decimals, and each of the three colours as kChosen in
    // hexadecimal without leading zeros.
    EXPECT_EQ(saved.ReadString("LINES", "7", ""), "0 0.90 336699 336699 336699");
    EXPECT_EQ(saved.ReadString("SHAPES", "LINES", ""), "lnshapes.shp");
  }
  TBundles again;
  again.LoadBundlesRepr(file, user);
  EXPECT_GT(again.ShapeBuffer.Get_Count(), 0) << "the program's line shapes are loaded";
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(user.told.empty()) << user.told.front().text;
  EXPECT_EQ(LineOf(again, kShared), LineOf(bundles, kShared));
  EXPECT_DOUBLE_EQ(LineOf(again, kShared).Width, 0.9);
  EXPECT_EQ(LineOf(again, kRoadView), LineOf(bundles, kRoadView));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BundlesEditorTest, FailedSaveIsShown) {
  // Calls the save directly, without the file dialog, with a path whose folder "missing" the test
  // has not created.
  dlg->SaveBundles((root_ / "missing" / "Edited.ini").string());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Внимание");
}

TEST_F(BundlesEditorTest, EscapeAndExitEndWithCancel) {
  dlg->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), TBundlesEditorDlg::kCancel);
  dlg->show();
  dlg->Button1->click();
  EXPECT_EQ(dlg->result(), TBundlesEditorDlg::kCancel);
}

TEST_F(BundlesEditorTest, LayerWithoutChainClassesShowsOnlyTheHeader) {
  // The class table is replaced while the dialog is open; hiding and showing it makes the grid
  // fill again from the new classes.
  SetClasses({{3, 1, 4, 0, 0, "Имот"}}, {});
  dlg->hide();
  dlg->show();
  EXPECT_EQ(dlg->sgChains->rowCount(), 0);
}

}  // namespace bundles_editor_test
