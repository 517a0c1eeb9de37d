// TQRSkica: the sketch page of a land property or a building: the header with the cadastral
// identifier, location, approval order, registration and the object's data; the owners under the
// header or below the picture; the outline points' table; the picture at its scale with the
// signature lines; and "стр N от M" at the foot of every page. TQRPointsPage: the continuation
// page that carries the points table alone.
#pragma once

#include "platform/report/quick_rep.h"

class TQRSkica : public qrep::TQuickRep {
public:
  TQRSkica();

  qrep::TQRBand* QRBand1;
  qrep::TQRBand* QRBSobstvenici1;
  qrep::TQRBand* QRBPoints;
  qrep::TQRBand* QRBSkica;
  qrep::TQRBand* QRBSobstvenici2;
  qrep::TQRBand* QRBFooter;
  // Pages laid out since it was last set to 0.
  int FPageCount = 0;
};

class TQRPointsPage : public qrep::TQuickRep {
public:
  TQRPointsPage();

  qrep::TQRBand* QRBPoints;
};

namespace skica_form {
// The footer's "стр N от M" on either form, at that height in its band.
void AddPageFooter(qrep::TQRBand& footer, double top);
}  // namespace skica_form
