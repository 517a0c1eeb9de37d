// TQRKarnet: the benchmark card of a geodetic point on one A4 page: the title "РЕПЕРЕН КАРНЕТ",
// the point's number, how the point is marked, and the picture of its surroundings, all placed on
// the page itself.
#pragma once

#include "platform/report/quick_rep.h"

class TQRKarnet : public qrep::TQuickRep {
public:
  TQRKarnet();

  qrep::TQRItem* QRLabel1;
  qrep::TQRItem* QRLPointNo;
  qrep::TQRItem* QRLStabiliziran;
  qrep::TQRItem* QRISkica;
};
