// TRepKarnetDlg: "Изготвяне на реперен карнет", the benchmark card of a geodetic point printed
// from the report form TQRKarnet: the point picked on the map, its number and description taken
// from the register and editable for the card, the picture at the scale the user gives.
#pragma once

#include <cstdint>
#include <memory>

#include "app/gui/reports/word/report_form.h"
#include "ui_rep_karnet_dlg.h"

class QKeyEvent;
class TQRKarnet;

// The form is laid out in rep_karnet_dlg.ui; its size follows the font, so the code sets it.
class TRepKarnetDlg : public TSDReportForm, public Ui::TRepKarnetDlg {
public:
  static constexpr int kPickGeoset = 3;

  TRepKarnetDlg(QWidget* owner, CSDReportServicesImp& services);
  ~TRepKarnetDlg() override;

  int Execute(int mode) override;

  void BPrintPreviewClick();
  void BPrintClick();
  void FillCardTexts();
  // The picture at the typed scale; false, nothing drawn, for a scale that is not a whole
  // number above 0.
  bool MakeCardPicture();

  TQRKarnet& Card() const { return *card_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Fills the card and runs the step with it, or refuses the scale.
  void WithCard(void (*step)(QWidget* owner, TQRKarnet& card));
  void TakeGeoset(int info);

  std::unique_ptr<TQRKarnet> card_;
  int FChoice = 0;
  int FGeosetInfo = 0;
};
