// The table of a sketch's outline points as the sketch page and its continuation page both print
// it: a title line with the coordinate system, a header row between two rules, six column rules,
// and rows made and freed at run time, each five labels "QRLP<5r+1..5r+5>" over a rule
// "QRSHorLine<5r+1>".
#pragma once

#include <string>

#include "platform/report/quick_rep.h"

namespace points_band {

inline const qrep::TQRFont kFont{"Times New Roman", 12, false};
// The labels of a row, from the band's left edge.
inline constexpr double kColumns[] = {13.2, 35, 69, 100, 137};
inline constexpr int kColumnCount = 5;

// The title line (its title label of that name), the header row and the column rules.
void AddHeader(qrep::TQRBand& band, const std::string& titleName);
// Makes rows up to `want` or frees those from the last down to `want`, of `have` rows now; the
// column rules are sized when a row came or went, the band always (7n + 18.5 mm).
void SetRowCount(qrep::TQRBand& band, int have, int want);
// The label of a row's column (both from 0) on the form; Exception "No Such Label" when missing.
qrep::TQRItem& Cell(const qrep::TQuickRep& form, int row, int column);
// An item of the form by its name; Exception "No Such Label" when missing.
qrep::TQRItem& FormLabel(const qrep::TQuickRep& form, const std::string& name);

}  // namespace points_band
