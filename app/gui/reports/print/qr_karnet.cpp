/*
 * Lays out the benchmark card form once, in its constructor. The labels and the picture frame sit
 * on the page itself, and the title band stays empty. The number and marking labels start without
 * text and the picture without an image.
 */
#include "app/gui/reports/print/qr_karnet.h"

namespace {

const qrep::TQRFont kKarnetFont{"Times New Roman", 12, false};

// The centre goes in as the label's left position; the kCenter alignment makes it the middle
// instead.
qrep::TQRItem& Centred(qrep::TQRBand& page, const char* name, double centre, double top, const char* caption,
                       bool bold) {
  qrep::TQRItem& label = page.AddLabel(name, centre, top, caption, {kKarnetFont.Family, kKarnetFont.Size, bold});
  label.Alignment = qrep::Align::kCenter;
  return label;
}

}  // namespace

TQRKarnet::TQRKarnet() : TQuickRep("Реперен карнет") {
  AddBand("TitleBand1", qrep::BandKind::kTitle, 7.1);
  qrep::TQRBand& page = Page();
  QRLabel1 = &Centred(page, "QRLabel1", 104.6, 68.0, "РЕПЕРЕН КАРНЕТ", true);
  QRLPointNo = &page.AddLabel("QRLPointNo", 97.4, 76.2, "", kKarnetFont);
  QRLStabiliziran = &Centred(page, "QRLStabiliziran", 103.8, 82.6, "", false);
  QRISkica = &page.Add("QRISkica", qrep::ItemKind::kImage);
  QRISkica->Left = 58.2;
  QRISkica->Top = 95.3;
  QRISkica->Width = QRISkica->Height = 93;
  QRISkica->Framed = true;
}
