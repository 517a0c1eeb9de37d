/*
 * Builds a table in a report band and changes its number of rows, with all positions in
 * millimetres derived from the constants below. AddHeader comes first and leaves a table of no
 * rows; SetRowCount then adds or frees rows and stretches the column rules and the band to match.
 * Cells are later found again by names computed from row and column, so the name helpers tie
 * together making, finding and freeing. The band does not store the number of rows: the caller
 * passes it in.
 */
#include "app/gui/reports/print/points_band.h"

#include "utils/exception.h"

namespace points_band {

namespace {

// Row r has its labels at 7r + 19: row 0 at 19, row 1 at 26.
constexpr double kRowPitch = 7;
constexpr double kFirstRowTop = 19;
constexpr double kRuleOffset = 4.5;  // a row's rule below its labels
constexpr double kRuleHeight = 2.4;
constexpr double kRowRuleWidth = 165;
constexpr double kBandBase = 18.5;
constexpr double kColumnRuleTop = 8.2;
constexpr double kColumnRuleBase = 10.5;
constexpr double kColumnRules[] = {0.3, 29.4, 64.6, 95.8, 125.9, 165.6};
constexpr double kCaptionTop = 11;

std::string ColumnRule(int k) { return "QRSVertLine" + std::to_string(k + 1); }
std::string RowRule(int row) { return "QRSHorLine" + std::to_string(5 * row + 1); }
// Five names go to a row, so row 2, column 3 is "QRLP14".
std::string CellName(int row, int column) { return "QRLP" + std::to_string(5 * row + column + 1); }

void SizeColumnRules(qrep::TQRBand& band, int rows) {
  for (int k = 0; k < 6; ++k)
    if (qrep::TQRItem* rule = band.Find(ColumnRule(k))) rule->Height = kRowPitch * rows + kColumnRuleBase;
}

// The band's height for its rows; a page may break between two rows.
void SizeBand(qrep::TQRBand& band, int rows) {
  band.Height = kRowPitch * rows + kBandBase;
  band.BreakPoints.clear();
  // No break is set after the last row: 3 rows give 25.5 and 32.5.
  for (int row = 1; row < rows; ++row) band.BreakPoints.push_back(kRowPitch * row + kBandBase);
}

}  // namespace

void AddHeader(qrep::TQRBand& band, const std::string& titleName) {
  const std::string title = "Определящи точки в координатна система";
  band.AddLabel(titleName, 1, 1, title, kFont);
  qrep::TQRFont bold = kFont;
  bold.Bold = true;
  // Starts empty just after the title, whose width is measured with a trailing space to leave a
  // gap.
  band.AddLabel("QRLKoord", 1 + qrep::TextWidthMm(kFont, title + " "), 1, "", bold);
  band.AddRule("QRShape1", qrep::ItemKind::kHorzRule, kColumnRules[0], kColumnRuleTop - kRuleHeight / 2,
               kRowRuleWidth + kColumnRules[0], kRuleHeight);
  band.AddRule("QRShape2", qrep::ItemKind::kHorzRule, kColumnRules[0], kBandBase - kRuleHeight / 2,
               kRowRuleWidth + kColumnRules[0], kRuleHeight);
  const std::pair<const char*, double> captions[] = {{"№ в скицата", 2}, {"Индентификатор", 31}, {"X", 79}, {"Y", 110}};
  int k = 0;
  for (const auto& [caption, left] : captions)
    band.AddLabel("QRLHead" + std::to_string(++k), left, kCaptionTop, caption, kFont);
  // The last caption is two lines centred in its column.
  qrep::TQRItem& method =
      band.AddLabel("QRLHead5", kColumnRules[4], kColumnRuleTop + 0.2, "Метод на опре- деляне на точката", kFont);
  // AutoSize goes off so that the width and height set below hold and the text wraps inside the
  // column.
  method.AutoSize = false;
  method.WordWrap = true;
  method.Alignment = qrep::Align::kCenter;
  method.Width = kColumnRules[5] - kColumnRules[4];
  method.Height = kBandBase - kColumnRuleTop - 0.4;
  for (int r = 0; r < 6; ++r)
    band.AddRule(ColumnRule(r), qrep::ItemKind::kVertRule, kColumnRules[r], kColumnRuleTop, 0, kColumnRuleBase);
  SizeBand(band, 0);
}

// At most one of the two loops runs. `have` must be the real number of rows, because the names of
// new and freed items are computed from it.
void SetRowCount(qrep::TQRBand& band, int have, int want) {
  for (int row = have; row < want; ++row) {
    for (int column = 0; column < kColumnCount; ++column)
      band.AddLabel(CellName(row, column), kColumns[column], kRowPitch * row + kFirstRowTop, "", kFont);
    band.AddRule(RowRule(row), qrep::ItemKind::kHorzRule, 0, kRowPitch * row + kFirstRowTop + kRuleOffset,
                 kRowRuleWidth, kRuleHeight);
  }
  for (int row = have - 1; row >= want; --row) {
    for (int column = 0; column < kColumnCount; ++column) band.Remove(CellName(row, column));
    band.Remove(RowRule(row));
  }
  if (have != want) SizeColumnRules(band, want);
  SizeBand(band, want);
}

// Searches the whole form, not one band. Do not keep the reference to a cell across a SetRowCount
// that frees its row.
qrep::TQRItem& FormLabel(const qrep::TQuickRep& form, const std::string& name) {
  qrep::TQRItem* item = form.FindItem(name);
  if (!item) throw Exception("No Such Label");
  return *item;
}

qrep::TQRItem& Cell(const qrep::TQuickRep& form, int row, int column) { return FormLabel(form, CellName(row, column)); }

}  // namespace points_band
