// The thematic filters' dialog: the codes text, the fill styles of the swatches as pixels, and the
// dialog opened from the main window over a real map, ended with OK or "Отказ" in both modes, its
// address and owner hatches over the cadastre's dictionaries.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/views/theme_filter_dlg.h"
#include "formkit/clf_selector.h"
#include "map_view_fixture.h"
#include "tools/paint_style.h"

namespace theme_filter_dlg_test {

using map_view_test::MapViewTest;

// A single number serves as both bounds, so "7" gives 7 and 7, and spaces around the numbers and
// the dash are ignored. An open end, a leading minus, a fraction or letters on either side give 0
// and 0 rather than a partial range: "5-" does not become 5 to 5.
TEST(ThemeFilterDlgRulesTest, TheCodesTextGivesItsRangeOrNothing) {
  const struct {
    const char* text;
    std::int32_t min, max;
  } cases[] = {{"3-9", 3, 9}, {"7", 7, 7},  {"abc", 0, 0}, {" 4 - 12 ", 4, 12}, {"5-", 0, 0},
               {"", 0, 0},    {"-3", 0, 0}, {"2-x", 0, 0}, {"1.5", 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(theme_dlg::ParseCodeRange(c.text), std::make_pair(c.min, c.max)) << c.text;
}

// A packed value carries the fill style in its top byte and the colour in the lower 24 bits.
// 0x123456 therefore starts at style 0.
TEST(ThemeFilterDlgRulesTest, TheRightButtonStepsTheFillStyleRoundAndKeepsTheColour) {
  const std::int32_t first = 0x123456;
  std::int32_t packed = first;
  // Seven steps cover the whole cycle: styles 1 to 6, then 7 % 7 = 0, which makes the packed value
  // equal to the first one again.
  for (int step = 1; step <= 7; ++step) {
    packed = theme_dlg::NextFillStyle(packed);
    EXPECT_EQ(packed & 0xFFFFFF, 0x123456);
    EXPECT_EQ(packed >> 24, step % 7) << step;
  }
  EXPECT_EQ(packed, first);
  // Style 9 goes to 0 and not to 10, so a stored value outside 0 to 6 comes back into range with
  // one click, its colour 0x10 untouched.
  EXPECT_EQ(theme_dlg::NextFillStyle(9 << 24 | 0x10), 0x10) << "a style beyond the table starts again";
}

// Pixels of the swatch's inside in its colour, by row and by column.
struct Coverage {
  int coloured = 0, inside = 0;
  // Each flag tells that at least one such row or column exists, not that all are so. A pattern of
  // horizontal lines therefore sets both fullRow and emptyRow.
  bool fullRow = false, emptyRow = false, fullColumn = false, emptyColumn = false;
};
// Paints one swatch on a white 40 by 24 image and counts its pixels. White ground and black
// outline both differ from the colours tested, so only the fill is counted.
Coverage Swatch(std::uint32_t packed, bool hatched) {
  QImage image(40, 24, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    theme_dlg::PaintSwatch(painter, image.rect(), packed, hatched);
  }
  // The swatch is inset 5 and 3 pixels; its outline is black: the inside starts one further.
  const QRect inside(6, 4, 40 - 12, 24 - 8);
  // The style byte is masked off before the conversion. The comparison below is exact, so a pixel
  // blended with the background would not count as coloured.
  const QRgb colour = tools::ColorOf(packed & 0xFFFFFF).rgb();
  Coverage c;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    int row = 0;
    for (int x = inside.left(); x <= inside.right(); ++x) row += image.pixel(x, y) == colour;
    c.coloured += row;
    c.fullRow |= row == inside.width();
    c.emptyRow |= row == 0;
  }
  for (int x = inside.left(); x <= inside.right(); ++x) {
    int column = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) column += image.pixel(x, y) == colour;
    c.fullColumn |= column == inside.height();
    c.emptyColumn |= column == 0;
  }
  // With the sizes above this is 28 * 16 = 448 pixels, the count a solid fill must reach.
  c.inside = inside.width() * inside.height();
  // Row 12 is at half height: x = 5 falls on the left edge of the outline and x = 2 in the margin
  // outside it, which must stay unpainted.
  EXPECT_EQ(image.pixel(5, 12), QColor(Qt::black).rgb()) << "the outline";
  EXPECT_EQ(image.pixel(2, 12), QColor(Qt::white).rgb()) << "the inset";
  return c;
}

TEST(ThemeFilterDlgRulesTest, EachFillStylePaintsItsOwnPatternAndSolidFillsAll) {
  const std::uint32_t red = 0x0000FF;
  const Coverage solid = Swatch(red, true);
  EXPECT_EQ(solid.coloured, solid.inside);
  EXPECT_EQ(Swatch(red | 9u << 24, true).coloured, solid.inside) << "an index above 6 fills solid";
  // The style byte is 4 here as well as in the horizontal case below; only the hatched argument
  // decides whether it is obeyed.
  EXPECT_EQ(Swatch(red | 4u << 24, false).coloured, solid.inside) << "the line and layer grids fill solid";
  const Coverage horizontal = Swatch(red | 4u << 24, true);
  // Lines with gaps between them: some rows are wholly coloured and some have no colour, while
  // every column crosses a gap and so cannot be full.
  EXPECT_TRUE(horizontal.fullRow && horizontal.emptyRow);
  EXPECT_FALSE(horizontal.fullColumn);
  const Coverage vertical = Swatch(red | 6u << 24, true);
  EXPECT_TRUE(vertical.fullColumn && vertical.emptyColumn);
  EXPECT_FALSE(vertical.fullRow);
  const Coverage cross = Swatch(red | 1u << 24, true);
  EXPECT_TRUE(cross.fullRow && cross.fullColumn);
  // The exact slant is not checked, only that something is painted, that gaps remain and that no
  // line runs straight along a row or a column.
  for (std::uint32_t diagonal : {2u, 3u, 5u}) {
    const Coverage d = Swatch(red | diagonal << 24, true);
    EXPECT_GT(d.coloured, 0) << diagonal;
    EXPECT_LT(d.coloured, solid.inside) << diagonal;
    EXPECT_FALSE(d.fullRow || d.fullColumn) << diagonal;
  }
}

class ThemeFilterDlgTest : public MapViewTest {
protected:
  // Both accessors return the map's own filters by reference, so a test prepares them before the
  // dialog and reads the result from the same objects. The cast to a reference throws if the map
  // holds another kind of filter.
  CThemeFilter& Display() { return dynamic_cast<CThemeFilter&>(*Map().DisplayThemeFilter); }
  CThemeFilter& Marking() { return dynamic_cast<CThemeFilter&>(*Map().MarkingThemeFilter); }
  // Which fields matter depends on the criterion: a classifier item uses min and max as a code
  // range, an address uses them as the ids of locality and street, and the numbers criterion keeps
  // its text in the filter string.
  static CThemeFilter::TThemeHatch Hatch(std::int32_t lid, std::int32_t criteria, std::int32_t min, std::int32_t max,
                                         std::string filter, std::int32_t colour) {
    CThemeFilter::TThemeHatch h;
    h.LID = lid;
    h.Criteria = criteria;
    h.PredicateMin = min;
    h.PredicateMax = max;
    h.Filter = std::move(filter);
    h.Color = colour;
    return h;
  }
  // Flattens the hatches to tuples, which compare with == and keep their order, so a changed order
  // fails a test just as a changed field does.
  static std::vector<std::tuple<int, int, int, int, std::string, int>> Items(const CThemeFilter& f) {
    std::vector<std::tuple<int, int, int, int, std::string, int>> items;
    for (const auto& h : f.Hatches)
      items.emplace_back(h.LID, h.Criteria, h.PredicateMin, h.PredicateMax, h.Filter, h.Color);
    return items;
  }
  // Runs the dialog of the mode from its main-window action; `edit` acts on it, then OK or "Отказ".
  void RunDialog(int mode, bool ok, const std::function<void(TThemeFilterDlg&)>& edit) {
    // The script is registered before the action opens the dialog. It copies `edit`, but whatever
    // `edit` captures by reference must live until Run returns.
    OnDialog<TThemeFilterDlg>([edit, ok](TThemeFilterDlg& dialog) {
      edit(dialog);
      (ok ? dialog.bnOK : dialog.bnCancel)->click();
    });
    Run([this, mode] { window_->Action(mode == 0 ? "acThemeFilter" : "acSelectThemeFilter")->trigger(); });
  }
};

// Of the three stored hatches only the first, with layer -1, has a row in the classifier grid. The
// script replaces that row and adds a number row, so OK must give the two new hatches followed by
// the two that were not shown there.
TEST_F(ThemeFilterDlgTest, OkStoresTheGridsAndKeepsWhatTheyCannotShowCancelChangesNothing) {
  const auto shown = Hatch(-1, 2, 1, 1, "", 0x0000FF);
  const auto address = Hatch(0, CThemeFilter::kCriterionAddress, 5, 7, "", 0x00FF00);
  const auto oneLayer = Hatch(2, 1, 4, 4, "", 0xFF0000);
  for (int mode : {0, 1}) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (ok ? ", OK" : ", Отказ"));
      CThemeFilter& filter = mode == 0 ? Display() : Marking();
      // The filter is set afresh in each of the four runs, because an OK run leaves its own
      // hatches and flags behind.
      filter.Hatches = {shown, address, oneLayer};
      filter.FiltersEnabled = false;
      filter.Flags = 0;
      // The line colour is put into the display filter in marking mode too, to show that the
      // marking dialog leaves it alone.
      Display().LineColors = {CThemeFilter::TLineColor{0x112233, 0.5, 0, {1, 2}}};
      const auto before = Items(filter);
      // Stays 0 if the script never runs, and then the page count below fails instead of passing
      // unnoticed.
      int pages = 0;
      RunDialog(mode, ok, [&](TThemeFilterDlg& dialog) {
        pages = dialog.Pages->count();
        EXPECT_EQ(dialog.cbFiltersOn->isChecked(), mode == 1) << "marking shows the filters on";
        EXPECT_EQ(dialog.gridHatch->rowCount(), 1) << "only the classifier item of every layer is shown";
        EXPECT_EQ(dialog.gridHatch->item(0, 1)->text(), "1");
        dialog.gridHatch->setCurrentCell(0, 1);
        dialog.bnRemoveThemeHatch->click();
        EXPECT_FALSE(dialog.bnRemoveThemeHatch->isEnabled());
        dialog.bnAddThemeHatch->click();
        // The cell takes the same text form as ParseCodeRange: "3-9" is expected back as the
        // bounds 3 and 9 after OK.
        dialog.gridHatch->item(0, 1)->setText("3-9");
        dialog.bnAddCadNum->click();
        dialog.gridCadNum->item(0, 0)->setText("12");
        if (mode == 0) {
          EXPECT_EQ(dialog.grdLineColor->item(0, 0)->text(), "1,2");
          dialog.grdLineColor->setCurrentCell(0, 1);
          dialog.bnRemoveLineColor->click();
        }
      });
      EXPECT_EQ(pages, mode == 0 ? 3 : 1) << "marking has no layer or line colours";
      // Only OK in display mode removes the line colour; the other three runs must still have it.
      EXPECT_EQ(Display().LineColors.size(), ok && mode == 0 ? 0u : 1u);
      if (!ok) {
        EXPECT_EQ(Items(filter), before);
        EXPECT_FALSE(filter.FiltersEnabled);
        EXPECT_EQ(filter.Flags, 0);
        continue;
      }
      const auto items = Items(filter);
      ASSERT_EQ(items.size(), 4u);
      EXPECT_EQ(std::get<0>(items[0]), -1);
      EXPECT_EQ(std::get<1>(items[0]), 1) << "the first criterion of the list";
      EXPECT_EQ(std::get<2>(items[0]), 3);
      EXPECT_EQ(std::get<3>(items[0]), 9);
      EXPECT_EQ(std::get<0>(items[1]), 0);
      EXPECT_EQ(std::get<1>(items[1]), CThemeFilter::kCriterionNumbers);
      EXPECT_EQ(std::get<4>(items[1]), "12");
      EXPECT_EQ(items[2], std::make_tuple(0, CThemeFilter::kCriterionAddress, 5, 7, std::string(), 0x00FF00));
      EXPECT_EQ(items[3], std::make_tuple(2, 1, 4, 4, std::string(), 0xFF0000));
      // The flags were cleared before the dialog, so this bit can only come from OK.
      EXPECT_TRUE(filter.Flags & CThemeFilter::HatchesOn);
      EXPECT_EQ(filter.FiltersEnabled, mode == 1) << "display mode keeps the box as it was shown";
    }
  }
}

TEST_F(ThemeFilterDlgTest, SelectedLinesOfTheViewGetAColourAndNoneAreRefused) {
  Display().LineColors.clear();
  Display().Flags = 0;
  RunDialog(0, true, [&](TThemeFilterDlg& dialog) {
    // Cleared inside the dialog, so that the comparison sees only the message of the button's
    // click.
    messages_.clear();
    dialog.bnAddLineColor->click();
    EXPECT_EQ(messages_, std::vector<std::string>{TThemeFilterDlg::kNoLines});
    EXPECT_EQ(dialog.grdLineColor->rowCount(), 0);
  });
  EXPECT_TRUE(Display().LineColors.empty());
  // The lines are selected in the order 3, 1 and must come out sorted as "1,3". The third
  // selection has another primitive kind, 3 instead of 1, and must be left out though its number 2
  // lies between them.
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 3), selection_color::kHighlight, true);
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 1, 1), selection_color::kHighlight, true);
  view_->Selection().Add(THilightPrimInfo(kCadastreLid, 3, 2), selection_color::kHighlight, true);
  RunDialog(0, true, [&](TThemeFilterDlg& dialog) {
    dialog.bnAddLineColor->click();
    ASSERT_EQ(dialog.grdLineColor->rowCount(), 1);
    EXPECT_EQ(dialog.grdLineColor->item(0, 0)->text(), "1,3");
    EXPECT_TRUE(dialog.grdLineColor->item(0, 1)->text().isEmpty());
  });
  ASSERT_EQ(Display().LineColors.size(), 1u);
  EXPECT_EQ(Display().LineColors[0].Infos, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(Display().LineColors[0].Thickness, 1.0) << "an empty thickness is 1 mm";
  EXPECT_TRUE(Display().Flags & CThemeFilter::LineColorsOn);
}

TEST_F(ThemeFilterDlgTest, TheExportSaysItsSuccessOnlyWhenAFileWasWritten) {
  Display().Hatches.clear();
  Display().Rebuild();
  const std::filesystem::path file = dir_ / "hatches.txt";
  RunDialog(0, false, [&](TThemeFilterDlg& dialog) {
    // Answers the question for the file name with a path in the test's directory, so no file
    // dialog has to be driven. The hook refers to `file`, which outlives the dialog.
    dialog.OnAskExportFile = [&] { return QString::fromStdString(file.string()); };
    messages_.clear();
    dialog.btnExport->click();
  });
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(Said(TThemeFilterDlg::kExported));
  EXPECT_FALSE(messages_.empty()) << "the user learns that nothing was exported";
}

TEST_F(ThemeFilterDlgTest, RightClicksStepTheSwatchAndAClickTogglesALayer) {
  Display().Hatches = {Hatch(-1, 1, 2, 2, "", 0x0000FF)};
  // The layer's initial state is not assumed: the test only requires that one click reverses it.
  const bool wasEnabled = Display().GetLayerColor(kCadastreLid).enabled;
  RunDialog(0, true, [&](TThemeFilterDlg& dialog) {
    QTableWidget& grid = *dialog.gridHatch;
    // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the grid itself.
    const QRect cell = grid.visualItemRect(grid.item(0, 2));
    for (int step = 0; step < 3; ++step) QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
    // The layer grid's box toggles by a click.
    dialog.Pages->setCurrentIndex(0);
    QTableWidget& layers = *dialog.gridLayerColor;
    // The layer's id is used directly as its row number in this grid.
    const QRect box = layers.visualItemRect(layers.item(kCadastreLid, 1));
    QTest::mouseClick(layers.viewport(), Qt::LeftButton, {}, box.center());
  });
  ASSERT_EQ(Display().Hatches.size(), 1u);
  // Three right clicks from style 0 give style 3 in the top byte, 0x030000FF, with the colour
  // unchanged.
  EXPECT_EQ(Display().Hatches[0].Color, static_cast<std::int32_t>(3u << 24 | 0x0000FF));
  EXPECT_EQ(Display().GetLayerColor(kCadastreLid).enabled, !wasEnabled);
}

// Layer 0's cadastre has two localities, a street and an owner; the filter's address and owner
// hatches name them, and one of each refers to an entry the dictionary no longer has.
TEST_F(ThemeFilterDlgTest, AddressAndOwnerHatchesNameTheirEntriesAndKeepTheIdsOfLostOnes) {
  auto& cadastre = *Map().RegisterOf<CSDCadaster>(kCadastreLid);
  // The hatches refer to entries by the id returned here, whereas the selector further down is
  // given the entry's code, 502 for the second locality.
  const std::int32_t lozyata = cadastre.Mestnosti().AddRechnik({68134, 501, "м.", "Лозята"});
  const std::int32_t centre = cadastre.Mestnosti().AddRechnik({68134, 502, "кв.", "Център"});
  const std::int32_t levski = cadastre.Ulici().AddRechnik({68134, 7001, "ул.", "Васил Левски"});
  TSDPersonData ivan;
  ivan.person = "7001011234";
  ivan.name = "Иван Петров";
  const std::int32_t owner = cadastre.Persons().AddPerson(ivan);
  constexpr std::int32_t kGone = 9999;
  const auto address = CThemeFilter::kCriterionAddress, person = CThemeFilter::kCriterionOwner;
  // An address hatch holds the locality's id as its minimum and the street's as its maximum. An
  // owner hatch holds the person's id as its minimum and -1 as its maximum.
  const std::vector<CThemeFilter::TThemeHatch> stored = {
      Hatch(0, address, lozyata, levski, "", 0x10), Hatch(0, address, kGone, levski, "", 0x20),
      Hatch(0, person, owner, -1, "", 0x30), Hatch(0, person, kGone, -1, "", 0x40)};
  const auto texts = [](const QTableWidget& grid) {
    std::vector<QStringList> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
      QStringList cells;
      // The last column is left out; only the name columns are compared as text.
      for (int column = 0; column + 1 < grid.columnCount(); ++column) cells << grid.item(row, column)->text();
      rows.push_back(cells);
    }
    return rows;
  };
  for (int mode : {0, 1}) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (ok ? ", OK" : ", Отказ"));
      CThemeFilter& filter = mode == 0 ? Display() : Marking();
      filter.Hatches = stored;
      const auto before = Items(filter);
      RunDialog(mode, ok, [&](TThemeFilterDlg& dialog) {
        EXPECT_TRUE(dialog.ThemeFilterPages->isTabVisible(dialog.ThemeFilterPages->indexOf(dialog.tsAddress)));
        EXPECT_TRUE(dialog.ThemeFilterPages->isTabVisible(dialog.ThemeFilterPages->indexOf(dialog.tsPerson)));
        // A lost id shows as an empty cell while the street beside it is still named.
        EXPECT_EQ(texts(*dialog.gridAddress),
                  (std::vector<QStringList>{{"м.Лозята", "ул.Васил Левски"}, {"", "ул.Васил Левски"}}));
        EXPECT_EQ(texts(*dialog.gridPerson), (std::vector<QStringList>{{"Иван Петров"}, {""}}));
        // A new address row takes the locality whose code is typed into its selector; any street.
        dialog.ThemeFilterPages->setCurrentWidget(dialog.tsAddress);
        dialog.bnAddAddress->click();
        auto* number = dialog.clfMestnost->findChild<QLineEdit*>("edNumber");
        ASSERT_NE(number, nullptr);
        number->setText("502");
        QTest::keyClick(number, Qt::Key_Return);
        // The empty street here means any street and is stored as -1, whereas the empty locality
        // of the second row hides the id 9999. The text alone cannot tell them apart, so the ids
        // must be kept apart from the cells.
        EXPECT_EQ(texts(*dialog.gridAddress).back(), (QStringList{"кв.Център", ""}));
        // The lost owner's row is removed.
        dialog.gridPerson->setCurrentCell(1, 0);
        dialog.bnRemovePerson->click();
        EXPECT_EQ(dialog.gridPerson->rowCount(), 1);
      });
      const auto items = Items(filter);
      if (!ok) {
        EXPECT_EQ(items, before);
        continue;
      }
      ASSERT_EQ(items.size(), 4u);
      EXPECT_EQ(items[0], std::make_tuple(0, address, lozyata, levski, std::string(), 0x10));
      EXPECT_EQ(items[1], std::make_tuple(0, address, kGone, levski, std::string(), 0x20)) << "the lost locality stays";
      // Only layer, criterion and the two ids are compared, since the test does not choose the new
      // row's colour.
      EXPECT_EQ(
          std::make_tuple(std::get<0>(items[2]), std::get<1>(items[2]), std::get<2>(items[2]), std::get<3>(items[2])),
          std::make_tuple(0, address, centre, -1));
      EXPECT_EQ(items[3], std::make_tuple(0, person, owner, -1, std::string(), 0x30));
    }
  }
  // Another current layer: the two pages are hidden, the rows keep their ids and OK keeps them.
  ASSERT_TRUE(Map().GetLayer(kProjectCadastreLid, true));
  // The address and owner pages depend on the current layer, so the dialog is opened once more
  // with a different one.
  ASSERT_TRUE(Map().SetCurrentLayer(kProjectCadastreLid, true));
  Display().Hatches = stored;
  const auto before = Items(Display());
  RunDialog(0, true, [&](TThemeFilterDlg& dialog) {
    EXPECT_FALSE(dialog.ThemeFilterPages->isTabVisible(dialog.ThemeFilterPages->indexOf(dialog.tsAddress)));
    EXPECT_FALSE(dialog.ThemeFilterPages->isTabVisible(dialog.ThemeFilterPages->indexOf(dialog.tsPerson)));
    EXPECT_EQ(dialog.gridAddress->rowCount(), 2);
    EXPECT_EQ(dialog.gridPerson->rowCount(), 2);
  });
  // An OK without edits must return the same hatches in the same order, the lost ids included,
  // even though their pages were hidden.
  EXPECT_EQ(Items(Display()), before);
}

}  // namespace theme_filter_dlg_test
