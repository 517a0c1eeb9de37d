// The two forms of the sketch with their bands and labels as they stand before the program fills
// them; the dialog switches the land or the building lines on and places the values.
#include "app/gui/reports/print/qr_skica.h"

#include "app/gui/reports/print/points_band.h"

namespace {

using points_band::kFont;
using qrep::BandKind;

// One row of a form's fixed layout: the item's name, its place within its band, the starting
// caption and the weight. AddLabels turns the rows into labels in table order.
struct LabelPlace {
  const char* name;
  double left, top;
  const char* caption;
  bool bold;
};

// The header band's lines: captions plain, values bold but on the first two lines. The building
// lines stand 70 mm to the right until the building layout moves them.
constexpr LabelPlace kHeader[] = {
    {"QRLabel18", 70.1, 0, "СКИЦА № : ", false},
    {"QRLSkicaNo", 0, 0, "", false},
    {"QRLSkicaData", 0, 0, "", false},
    {"QRLSkicaType", 48.9, 7.7, "", false},
    {"QRLEKNM", 96.8, 7.7, "", false},
    {"QRLIdentm", 0, 7.7, "", false},
    {"QRLIdenti", 0, 7.7, "", false},
    {"QRLIdentn", 0, 7.7, "", false},
    {"QRLabel6", 0, 26.2, "Находящ се в ", false},
    {"QRLSelo", 0, 26.2, "", true},
    {"QRLabel7", 0, 26.2, "общ.", false},
    {"QRLObshtina", 0, 26.2, "", true},
    {"QRLabel8", 0, 26.2, "обл. ", false},
    {"QRLOblast", 0, 26.2, "", true},
    {"QRLabel9", 0, 31.5, "по кадастрална карта, одобрена със ", false},
    {"QRLZapoved", 0, 31.5, "", true},
    {"QRLabel10", 0, 31.5, "на", false},
    {"QRLZapovedNa", 0, 31.5, "", true},
    {"QRLabel15", 0, 36.8, "Вписан в партида:", false},
    {"QRLPartida", 0, 36.8, "", true},
    {"QRLabel16", 0, 36.8, "на Имотен Регистър към ", false},
    {"QRLImReg", 0, 36.8, "", true},
    {"QRLI1", 0, 47.6, "Адрес:", false},
    {"QRLAdres", 13.0, 47.6, "", true},
    {"QRLI2", 0, 53.4, "Площ по кадастрална карта: ", false},
    {"QRLPloshtI", 53.4, 53.4, "", true},
    {"QRLI3", 0, 58.7, "Трайно предназначение: ", false},
    {"QRLVIDT", 46.0, 58.7, "", true},
    {"QRLI4", 0, 63.5, "Начин на трайно ползване: ", false},
    {"QRLNTP", 50.5, 63.5, "", true},
    {"QRLI6", 70.1, 52.9, "Застроена площ по кадастрална карта: ", false},
    {"QRLPloshtS", 142.6, 52.9, "", true},
    {"QRLI7", 70.1, 58.2, "Предназначение: ", false},
    {"QRLPrednaz", 103.5, 58.2, "", true},
    {"QRLI8", 70.1, 62.7, "Бр. етажи:", false},
    {"QRLET", 90.5, 62.7, "", true},
    {"QRLI9", 97.6, 62.7, "Брой самостоятелни обекти на собственост:", false},
    {"QRLSamObekti", 177.8, 62.7, "", true},
    {"QRLI10", 70.1, 68.0, "Данни за законност: ", false},
    {"QRLZakonnost", 108.2, 68.0, "........", true},
    {"QRLI11", 172.8, 68.0, "изд. от", false},
    {"QRLIzdOt", 186.8, 68.0, "........", true},
    {"QRLI5", 0, 68.5, "Стар индентификатор: ", false},
    {"QRLOldident", 42.6, 68.5, "", true},
};

// The picture band: the picture, its scale and the signature lines.
constexpr LabelPlace kPictureLines[] = {
    {"QRLabelM", 80, 78.8, "M 1:", false},
    {"QRLMashtab", 0, 78.8, "", true},
    {"QRLabelAkt", 0, 84.7, "скицата е актуална към ", false},
    {"QRLAktDate", 0, 84.7, "", false},
    {"QRLabelIzg", 136, 84.7, "Изготвил: ..............................", false},
    {"QRLabelSl", 0, 90, "Регионална служба по кадастъра -   ", false},
    {"QRLSlKadaster", 0, 90, "", false},
    {"QRLIzgotvil", 136, 90, "", false},
};

// Takes a half-open range, so last is one past the final row. Each label gets its own copy of
// kFont, and setting Bold there leaves the shared font alone.
void AddLabels(qrep::TQRBand& band, const LabelPlace* first, const LabelPlace* last) {
  for (const LabelPlace* place = first; place != last; ++place) {
    qrep::TQRFont font = kFont;
    font.Bold = place->bold;
    band.AddLabel(place->name, place->left, place->top, place->caption, font);
  }
}

// Sets margins only. Three sides are 10 on both forms; the bottom one is passed in, 15 for
// TQRSkica and 10 for TQRPointsPage.
void SetA4(qrep::TQuickRep& form, double bottom) {
  form.TopMargin = 10;
  form.BottomMargin = bottom;
  form.LeftMargin = form.RightMargin = 10;
}

}  // namespace

namespace skica_form {

// The four items share one line at the given top. The page number comes from its item kind, while
// QRLPageCount starts empty, as the total is unknown while the form is being built.
void AddPageFooter(qrep::TQRBand& footer, double top) {
  footer.AddLabel("QRLabelStr", 80, top, "стр", kFont);
  qrep::TQRItem& number = footer.Add("QRPageNo", qrep::ItemKind::kPageNumber);
  number.Left = 88;
  number.Top = top;
  number.Font = kFont;
  footer.AddLabel("QRLabelOt", 96, top, "от", kFont);
  footer.AddLabel("QRLPageCount", 103, top, "", kFont);
}

}  // namespace skica_form

// The bands are added from the top of the sketch down: header, owners, points table, picture,
// second owners band, footer.
TQRSkica::TQRSkica() : TQuickRep("Скица") {
  SetA4(*this, 15);
  QRBand1 = &AddBand("QRBand1", BandKind::kTitle, 79.9);
  AddLabels(*QRBand1, std::begin(kHeader), std::end(kHeader));
  QRBSobstvenici1 = &AddBand("QRBSobstvenici1", BandKind::kStrings, 5);
  QRBSobstvenici1->KeepWithPrevious = true;
  QRBSobstvenici1->Add("QRExpr1", qrep::ItemKind::kExpression).Font = kFont;
  // The band starts with height 0 and takes its heading from the helper that TQRPointsPage also
  // uses, so both tables begin alike.
  QRBPoints = &AddBand("QRBPoints", BandKind::kSubDetail, 0);
  points_band::AddHeader(*QRBPoints, "QRLabel1");
  QRBSkica = &AddBand("QRBSkica", BandKind::kChild, 95.8);
  // The picture band is a child of the points band, which ties the picture to the table above it.
  QRBSkica->Parent = QRBPoints;
  qrep::TQRItem& picture = QRBSkica->Add("QRISkica", qrep::ItemKind::kImage);
  picture.Left = 50.5;
  picture.Top = 1.6;
  // A square from 1.6 to 77.5 in height, which ends just above the scale line at 78.8. The last
  // signature line starts at 90, within the band's 95.8.
  picture.Width = picture.Height = 75.9;
  picture.Framed = true;
  AddLabels(*QRBSkica, std::begin(kPictureLines), std::end(kPictureLines));
  QRBSobstvenici2 = &AddBand("QRBSobstvenici2", BandKind::kStrings, 5);
  QRBSobstvenici2->KeepWithPrevious = true;
  // Only the owners band under the header is on at the start; this one, below the picture, has to
  // be enabled before it prints.
  QRBSobstvenici2->Enabled = false;
  QRBSobstvenici2->Add("QRExpr2", qrep::ItemKind::kExpression).Font = kFont;
  QRBFooter = &AddBand("QRBFooter", BandKind::kPageFooter, 4.8);
  skica_form::AddPageFooter(*QRBFooter, 0);
  // Counts up on each finished page and is not reset here, so a second layout adds to the first
  // unless FPageCount is set to 0 before it. The handler holds this form's address, so the form
  // must stay where it was built.
  OnEndPage = [this](int) { ++FPageCount; };
}

// Here the points table is the detail band itself and starts a new page, with an empty title band
// of 10.6 above. The footer text stands 6.1 down in a band of 10.6, where the sketch page has it
// at 0 in a band of 4.8.
TQRPointsPage::TQRPointsPage() : TQuickRep("Скица") {
  SetA4(*this, 10);
  AddBand("QRBTitle", BandKind::kTitle, 10.6);
  QRBPoints = &AddBand("QRBPoints", BandKind::kDetail, 0);
  QRBPoints->ForceNewPage = true;
  points_band::AddHeader(*QRBPoints, "QRLabel1");
  skica_form::AddPageFooter(AddBand("QRBFooter", BandKind::kPageFooter, 10.6), 6.1);
}
