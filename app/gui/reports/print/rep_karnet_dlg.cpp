// The benchmark card dialog: the pick, the point's register texts, the scale's check, the
// preview and the print without a printer set-up.
#include "app/gui/reports/print/rep_karnet_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/gui/reports/print/qr_karnet.h"
#include "app/gui/reports/print/rep_skica_dlg.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "platform/report/windows/report_printing.h"

namespace {

constexpr double kPictureMm = 93;
// The picture's dots per millimetre: a print of 300 dpi.
constexpr double kPictureDotsPerMm = 300 / 25.4;

}  // namespace

TRepKarnetDlg::TRepKarnetDlg(QWidget* owner, CSDReportServicesImp& services)
    : TSDReportForm(owner, services), card_(std::make_unique<TQRKarnet>()) {
  setupUi(this);
  setFixedSize(sizeHint().expandedTo(QSize(377, 215)));

  connect(SelectGSBtn, &QPushButton::clicked, this, [this] {
    FChoice = kPickGeoset;
    accept();
  });
  connect(CloseBtn, &QPushButton::clicked, this, [this] {
    FChoice = 0;
    reject();
  });
  connect(PrintPreviewBtn, &QPushButton::clicked, this, [this] { BPrintPreviewClick(); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { BPrintClick(); });
}

TRepKarnetDlg::~TRepKarnetDlg() = default;

void TRepKarnetDlg::keyPressEvent(QKeyEvent* event) {
  // Esc is the close button; the title bar's close box keeps the choice.
  if (event->key() == Qt::Key_Escape) return CloseBtn->click();
  QDialog::keyPressEvent(event);
}

int TRepKarnetDlg::Execute(int) {
  int info = 0;
  const bool picked = FChoice != 0 && ReportServices.GetLastGeoset(info);
  if (picked) TakeGeoset(info);
  PrintPreviewBtn->setEnabled(picked);
  PrintBtn->setEnabled(picked);
  exec();
  return FChoice;
}

void TRepKarnetDlg::TakeGeoset(int info) {
  FGeosetInfo = info;
  CSDGeosets& geosets = CurrentCadastre(*ReportServices.GetDocument()).Geosets();
  std::int32_t id = 0;
  TSDGeosetData data;
  // A point without its register row leaves no texts of the point picked before.
  if (geosets.FindGeosetByGrId(info, id)) geosets.GetGeoset(id, data);
  edGSNomer->setText(QString::fromStdString(data.nomer));
  edPointNumber->setText(QString::fromStdString(data.nomer));
  edDescr->setText(QString::fromStdString(data.descr));
}

void TRepKarnetDlg::FillCardTexts() {
  card_->QRLPointNo->Caption = edPointNumber->text().toStdString();
  card_->QRLStabiliziran->Caption = edDescr->text().toStdString();
}

bool TRepKarnetDlg::MakeCardPicture() {
  bool whole = false;
  const int scale = edScale->text().toInt(&whole);
  if (!whole || scale <= 0) return false;
  const TDrawArea area{kPictureMm, kPictureMm, kPictureDotsPerMm, kPictureDotsPerMm};
  TMetafile picture;
  ReportServices.DrawGeosetSketch(FGeosetInfo, area, scale, picture);
  card_->QRISkica->Svg = picture.Svg;
  return true;
}

void TRepKarnetDlg::WithCard(void (*step)(QWidget* owner, TQRKarnet& card)) {
  ShowingFailures([this, step] {
    FillCardTexts();
    if (MakeCardPicture()) return step(this, *card_);
    edScale->clear();
    edScale->setFocus();
    QApplication::beep();
  });
}

void TRepKarnetDlg::BPrintPreviewClick() {
  WithCard([](QWidget* owner, TQRKarnet& card) { qrep::PreviewReport(owner, card); });
}

void TRepKarnetDlg::BPrintClick() {
  WithCard([](QWidget* owner, TQRKarnet& card) { qrep::PrintReportNow(owner, card); });
}
