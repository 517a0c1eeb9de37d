// The report-form benchmark card: the point's register texts in the dialog and on the card, the
// card printed at once to PDF and read back (one A4 page, each text at its place, the picture's
// ground), scales refused as a whole, and a point without its register row.
#include <QApplication>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>

#include "app/gui/reports/print/qr_karnet.h"
#include "app/gui/reports/print/rep_karnet_dlg.h"
#include "app/gui/reports/print/tests/print_forms_fixture.h"
#include "viewkit/primitives.h"

namespace rep_karnet_test {

using namespace pdf_test;

// Point has to run before Picked, because Picked needs the info number it returns. That number
// ties three things together: the drawn point, its register row, and the last primitive that tells
// the dialog which point was chosen.
class RepKarnetTest : public print_test::PrintFormsTest {
protected:
  // A geodetic point at the place, with its register row when a number is given.
  int Point(TUPoint at, const std::string& nomer = "", const std::string& descr = "") {
    // The point is placed between BeginRedaction and ApplyRedaction. The window of 1e7 either way
    // from zero takes in the places used below.
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const int info = shell_test::PlacePoint(*layer_, at, 1, 100);
    layer_->ApplyRedaction();
    // With an empty nomer no row is added, so the point is in the layer but FindGeosetByGrId has
    // nothing to find for it.
    if (!nomer.empty()) {
      TSDGeosetData data;
      data.nomer = nomer;
      data.descr = descr;
      Cad().Geosets().AddGeoset(data, info);
    }
    return info;
  }
  // The dialog after it has asked for its pick and the point came.
  std::unique_ptr<TRepKarnetDlg> Picked(int info, const std::function<void(TRepKarnetDlg&)>& during) {
    auto dialog = std::make_unique<TRepKarnetDlg>(nullptr, Services());
    // The first run ends on the select button and returns the pick code. Until a point is chosen,
    // both print buttons have to be disabled.
    EXPECT_EQ(Run<TRepKarnetDlg>(*dialog,
                                 [](TRepKarnetDlg& shown) {
                                   EXPECT_FALSE(shown.PrintBtn->isEnabled());
                                   EXPECT_FALSE(shown.PrintPreviewBtn->isEnabled());
                                   shown.SelectGSBtn->click();
                                 }),
              TRepKarnetDlg::kPickGeoset);
    // This stands for the user's pick in the main window. It has to come before the second run, in
    // which the same dialog object shows the point.
    Services().SetLastPrimitive(prim_kind::GeoPoint, info);
    Run<TRepKarnetDlg>(*dialog, during);
    return dialog;
  }
};

TEST_F(RepKarnetTest, TheCardPrintsAtOnceWithThePointsTextsAndItsGroundAtTheGivenScale) {
  const int info = Point({1500, 2500}, "Т-17", "метален болт");
  auto dialog = Picked(info, [](TRepKarnetDlg& shown) {
    EXPECT_EQ(shown.edGSNomer->text().toStdString(), "Т-17");
    EXPECT_EQ(shown.edPointNumber->text().toStdString(), "Т-17");
    EXPECT_EQ(shown.edDescr->text().toStdString(), "метален болт");
    EXPECT_EQ(shown.edScale->text().toStdString(), "1000");
    EXPECT_TRUE(shown.PrintBtn->isEnabled());
    // The card's texts are changed for the card only.
    shown.edPointNumber->setText("Т-17а");
    shown.PrintBtn->click();
    shown.CloseBtn->click();
  });
  // One entry means one print, and false means it went without the set-up.
  EXPECT_EQ(asked_, (std::vector<bool>{false})) << "no printer set-up";
  TSDGeosetData row;
  std::int32_t id = 0;
  // The row is looked up by the drawn point's number and still reads "Т-17", although "Т-17а" was
  // typed for the card.
  ASSERT_TRUE(Cad().Geosets().FindGeosetByGrId(info, id));
  Cad().Geosets().GetGeoset(id, row);
  EXPECT_EQ(row.nomer, "Т-17");
  // 93 mm at 1:1000 is 93 m of ground around the point.
  const TUWindow ground = Services().Painter().Get_WorldWind();
  // The point is in the middle, so X runs from 1453.5 to 1546.5. For Y only the middle is checked.
  EXPECT_NEAR(ground.XMax - ground.XMin, 93, 1e-6);
  EXPECT_NEAR((ground.XMin + ground.XMax) / 2, 1500, 1e-6);
  EXPECT_NEAR((ground.YMin + ground.YMax) / 2, 2500, 1e-6);
  EXPECT_FALSE(dialog->Card().QRISkica->Svg.isEmpty());

  const PdfInfo info_ = ReadInfo(LastPdf());
  EXPECT_EQ(info_.pages, 1);
  // 210 by 297 mm is about 595.3 by 841.9 points, and half a point covers rounding.
  EXPECT_NEAR(info_.width, Points(210), 0.5);
  EXPECT_NEAR(info_.height, Points(297), 0.5);
  const auto words = ReadWords(LastPdf());
  struct Expected {
    std::string text;
    double left, top;
  };
  const qrep::TQRFont times{"Times New Roman", 12, false};
  // The heading and the description are centred, so their left edge is the centre less half the
  // measured width, each in its own weight. The number starts at a fixed 97.4 mm.
  const Expected texts[] = {
      {"РЕПЕРЕН КАРНЕТ", 104.6 - qrep::TextWidthMm({"Times New Roman", 12, true}, "РЕПЕРЕН КАРНЕТ") / 2, 68.0},
      {"Т-17а", 97.4, 76.2},
      {"метален болт", 103.8 - qrep::TextWidthMm(times, "метален болт") / 2, 82.6},
  };
  for (const Expected& e : texts) {
    const Phrase found = Find(words, 0, e.text);
    ASSERT_TRUE(found.found) << e.text << ": " << PageText(words, 0);
    EXPECT_NEAR(found.xMin, Points(e.left), kDot) << e.text;
    EXPECT_NEAR(found.yMin, Points(e.top), 2 * kDot) << e.text;
  }
  // Two words of heading, one of number and two of description make five.
  EXPECT_EQ(words.size(), 5u) << "nothing else: " << PageText(words, 0);
}

TEST_F(RepKarnetTest, AScaleThatIsNotAWholeNumberAboveZeroIsEmptiedAndFocusedAndNothingPrints) {
  const int info = Point({1500, 2500}, "Т-1");
  // The first two are no numbers, 12.5 is not whole, and the last two are not above zero.
  for (const char* scale : {"", "abc", "12.5", "0", "-500"}) {
    bool emptied = false, focused = false;
    Picked(info, [&](TRepKarnetDlg& shown) {
      shown.edScale->setText(scale);
      shown.PrintBtn->click();
      emptied = shown.edScale->text().isEmpty();
      // The focus has to be read while the dialog is still open, so the flags are set here and
      // checked after the run.
      focused = QApplication::focusWidget() == shown.edScale;
      // The print click has emptied the field, so the scale is typed again for the preview, which
      // must refuse it too.
      shown.edScale->setText(scale);
      shown.PrintPreviewBtn->click();
      emptied = emptied && shown.edScale->text().isEmpty();
      shown.CloseBtn->click();
    });
    EXPECT_TRUE(emptied) << "scale \"" << scale << "\"";
    EXPECT_TRUE(focused) << "scale \"" << scale << "\"";
  }
  EXPECT_EQ(printed_, 0);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(RepKarnetTest, APointWithoutItsRowEmptiesTheTextsOfThePointBeforeAndTheCardStillShows) {
  const int known = Point({1500, 2500}, "Т-1", "бетонен блок");
  const int bare = Point({1600, 2500});
  // The dialog first shows the known point's texts and then asks for another pick, so there is
  // something to empty when the bare point comes.
  auto dialog = Picked(known, [](TRepKarnetDlg& shown) { shown.SelectGSBtn->click(); });
  Services().SetLastPrimitive(prim_kind::GeoPoint, bare);
  int previewPages = 0;
  Run<TRepKarnetDlg>(*dialog, [&](TRepKarnetDlg& shown) {
    EXPECT_TRUE(shown.edGSNomer->text().isEmpty());
    EXPECT_TRUE(shown.edPointNumber->text().isEmpty());
    EXPECT_TRUE(shown.edDescr->text().isEmpty());
    EXPECT_TRUE(shown.PrintPreviewBtn->isEnabled());
    // The handler is set before the click because the preview is modal: the click returns only
    // after reject has closed it.
    whenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
      previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
      preview->reject();
    });
    shown.PrintPreviewBtn->click();
    shown.CloseBtn->click();
  });
  EXPECT_EQ(previewPages, 1);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Изготвяне на реперен карнет");
}

}  // namespace rep_karnet_test
