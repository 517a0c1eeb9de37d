// The out-of-frame decoration: its placeholders, layout, drawing and ".out" files.
#include "app/gui/reports/print/map_outside.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "app/core/document/map_document.h"
#include "app/gui/reports/print/map_frames.h"
#include "app/gui/reports/print/map_outside_dlg.h"

namespace {

// Fills, lays out and draws six text blocks round a framed map, three above and three below, as
// left, middle and right columns. Substitute puts the document's values into the texts. It belongs
// before CalcLayout and Draw, which work with the blocks as they stand. CalcLayout measures the
// blocks and stores UpperBottom and LowerTop, from which Draw takes its heights, so a layout has
// to come before each drawing with other blocks or another device.
constexpr double kLineGapMm = 3;
constexpr double kBandGapMm = 4;
constexpr int kUpperBlocks = 3;

// The authority that issues the cadastral map, the first lower-left line of a new decoration.
constexpr const char* kIssuer = "Агенция по геодезия, картография и кадастър";

std::string UserAttribute(const CMapDocument& document, std::string_view name) {
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  // The position in the name list is the index into the document's attributes, so the name must be
  // one of that list.
  const auto at = std::find(names.begin(), names.end(), name) - names.begin();
  return document.UserAttributes[static_cast<std::size_t>(at)];
}

// The scale bar's metres for a centimetre: the hundredth of the scale with its fraction kept.
QString MetresPerCentimetre(int scale) {
  // The two decimals keep a point in the text, which stops the removal of zeros: 10000 gives
  // "100.00" and then "100", 1250 gives "12.5".
  QString text = QString::number(scale / 100.0, 'f', 2);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text;
}

}  // namespace

void TextElement::Substitute(const std::vector<std::pair<QString, QString>>& values) {
  // The pairs are applied in list order, each to the text the earlier ones left.
  for (QString& text : Texts)
    for (const auto& [placeholder, value] : values) text = CSimpleOutside::ReplaceAll(text, placeholder, value);
}

std::vector<std::pair<QString, QString>> PlaceholderValues(const TOutsideValues& v) {
  auto text = [](const std::string& s) { return QString::fromStdString(s); };
  // The precision in the EKNM format pads with zeros to five digits: 702 becomes " 00702", with
  // the leading space.
  return {{"@@Mashtab@@", "1:" + QString::number(v.Scale)},
          {"@@EKNM@@", QString::asprintf(" %.5d", v.EKNM)},
          {"@@NasMiasto@@", text(v.Name)},
          {"@@Obshtina@@", text(v.Obshtina)},
          {"@@Oblast@@", text(v.Oblast)},
          {"@@KoordSistema@@", text(v.KoordSistema)},
          {"@@KartenList@@", text(v.Sheet)},
          {"@@1cm-m@@", "1 см = " + MetresPerCentimetre(v.Scale) + "м"}};
}

CSimpleOutside::CSimpleOutside() {
  UpperLeft().Texts[2] = "@@KoordSistema@@";
  UpperMiddle().Texts[1] = "@@KartenList@@";
  UpperRight().Texts[2] = "@@EKNM@@ - @@NasMiasto@@, общ. @@Obshtina@@, обл. @@Oblast@@";
  LowerLeft().Texts[0] = kIssuer;
  LowerMiddle().Texts[0] = "@@Mashtab@@";
  LowerMiddle().Fonts[0] = QFont("Times New Roman", 12);
  LowerMiddle().Texts[1] = "@@1cm-m@@";
}

bool CSimpleOutside::EditSettings() {
  TMapOutsideDlg dialog(Blocks);
  return dialog.exec() == QDialog::Accepted;
}

void CSimpleOutside::Assign(const CSimpleOutside& other) {
  // Only the blocks are taken over; the device's density and the stored layout positions stay this
  // object's own.
  if (&other != this) Blocks = other.Blocks;
}

QString CSimpleOutside::ReplaceAll(const QString& text, const QString& placeholder, const QString& value) {
  // QString's replace goes on after each inserted value, so a value is never expanded again.
  return QString(text).replace(placeholder, value);
}

void CSimpleOutside::Substitute(CSDReportServices& services, const QString& sheet, int scale) {
  const CMapDocument& document = *services.GetDocument();
  const TOutsideValues values{scale,
                              document.EKNM,
                              document.Name,
                              UserAttribute(document, "Община"),
                              UserAttribute(document, "Област"),
                              UserAttribute(document, "Коорд.Система"),
                              sheet.toStdString()};
  const auto replaced = PlaceholderValues(values);
  // The texts are changed in place, so the placeholders are gone afterwards and a second call with
  // another sheet finds nothing to replace.
  for (TextElement& block : Blocks) block.Substitute(replaced);
}

int CSimpleOutside::BlockHeight(const TextElement& block, const QPaintDevice* device) const {
  const int gap = MmToDevice(kLineGapMm);
  // Starting at minus one gap leaves gaps only between lines: three lines of 20 with a gap of 11
  // give 82. A block without lines comes out negative and drops out of the maximum in CalcLayout.
  int height = -gap;
  for (int i = 0; i < block.Count; ++i) height += QFontMetrics(OnDevice(block.Fonts[i]), device).height() + gap;
  return height;
}

void CSimpleOutside::CalcLayout(QPaintDevice* reference, const TDRect& r, TDRect& frame, TDRect& total) {
  SetDevice(reference);
  const int g4 = MmToDevice(kBandGapMm);
  int upper = 0, lower = 0;
  for (int i = 0; i < kUpperBlocks; ++i) upper = std::max(upper, BlockHeight(Blocks[i], reference));
  for (int i = kUpperBlocks; i < 6; ++i) lower = std::max(lower, BlockHeight(Blocks[i], reference));
  upper += g4;
  lower += g4;
  // The map's frame keeps the size of r and moves down by the upper band; the total grows by both
  // bands.
  total = {r.Left, r.Top, r.Right, r.Bottom + upper + lower};
  frame = {r.Left, r.Top + upper, r.Right, total.Bottom - lower};
  LowerTop = frame.Bottom;
  // The upper texts end one band gap above the frame.
  UpperBottom = total.Top + upper - g4;
}

void CSimpleOutside::Draw(QPainter& painter, const TDRect& t) {
  // Density is taken anew from the painter's device, while UpperBottom and LowerTop are still in
  // the dots of the layout's reference, so the two should agree in density.
  SetDevice(painter.device());
  painter.save();
  painter.setPen(Qt::black);
  const int g3 = MmToDevice(kLineGapMm), g4 = MmToDevice(kBandGapMm);
  for (int b = 0; b < 6; ++b) {
    const TextElement& block = Blocks[static_cast<std::size_t>(b)];
    const int column = b % 3;
    // The left column is flush left, the middle one centred and the right one flush right, line by
    // line, as each has its own width.
    auto x = [&](int width) {
      if (column == 0) return t.Left;
      if (column == 1) return t.Left + (t.Right - t.Left - width) / 2;
      return t.Right - width;
    };
    // Returns the line's height, also for an empty text, so empty lines keep their space as in
    // BlockHeight.
    auto write = [&](int line, int y) {
      painter.setFont(OnDevice(block.Fonts[static_cast<std::size_t>(line)]));
      const QString& text = block.Texts[static_cast<std::size_t>(line)];
      DrawTextAt(painter, x(painter.fontMetrics().horizontalAdvance(text)), y, text);
      return painter.fontMetrics().height();
    };
    if (b < kUpperBlocks) {
      // Upwards from the last line, a gap above every line as the layout counted it.
      int y = UpperBottom;
      // With UpperBottom at 82, lines of 20 and a gap of 11 the tops are 62, 31 and 0, so the
      // tallest block starts at the top of the total and shorter ones line up at the bottom.
      for (int line = block.Count - 1; line >= 0; --line) {
        painter.setFont(OnDevice(block.Fonts[static_cast<std::size_t>(line)]));
        y -= painter.fontMetrics().height();
        write(line, y);
        y -= g3;
      }
    } else {
      // The lower blocks all start one band gap under the frame and line up at the top.
      int y = LowerTop + g4;
      for (int line = 0; line < block.Count; ++line) y += write(line, y) + g3;
    }
  }
  painter.restore();
}
