// The new-contour number dialog.
#include "app/gui/semantic/regulation/reg_contur_sd_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/cadastre/imot_number_proposal.h"
#include "app/gui/semantic/common/number_dialog_layout.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/regulation/regulacia_sdv.h"
#include "utils/message_box.h"

namespace {

// The contour number as four parts regnum.regkv.regpar.regnn; the dialog asks the last three.
const FourPartNumber kConturNumber = {"RegConturi", {"REGNUM", "REGKV", "REGPAR", "REGNN"}, {9999, 9999, 9999, 999}};
// Part 0, regnum, has no box, so each box maps to the part one higher: kBoxPar is 1 and stands for
// part 2, regpar.
constexpr int kPartOfBox[kConturBoxCount] = {1, 2, 3};

// The box whose free value the polygon type walks to, if any.
std::optional<int> WalkedBox(int polygonType) {
  switch (polygonType) {
    case CSDRegulacia::kBlock: return kBoxKv;
    case CSDRegulacia::kPlot: return kBoxPar;
    case CSDRegulacia::kBuildingPlot: return kBoxNN;
    // With no box to walk, ProposeConturNumber repeats the last contour's parts in the asked
    // boxes.
    default: return std::nullopt;
  }
}

}  // namespace

// The flags follow the order of TConturBox: block, plot, sub-number.
TConturBoxes AskedConturBoxes(int polygonType) {
  switch (polygonType) {
    case CSDRegulacia::kPlot: return {true, true, false};
    case CSDRegulacia::kBlock: return {true, false, false};
    default: return {true, true, true};
  }
}

TConturProposal ProposeConturNumber(CSDRegulacia& regulacia, std::int32_t ekatte, int polygonType) {
  TConturProposal proposal;
  try {
    regulacia.Conturi().Open();
    db::Database& database = *regulacia.Database;
    std::optional<FourParts> last = ReadLastParts(database, kConturNumber, "", {});
    // With no contour to start from, every box stays without a proposal.
    if (!last) return proposal;
    // New contours carry regnum 0: the free numbers are looked for there.
    (*last)[0] = 0;
    const TConturBoxes asked = AskedConturBoxes(polygonType);
    const std::optional<int> walked = WalkedBox(polygonType);
    for (int b = 0; b < kConturBoxCount; ++b) {
      if (!asked[b]) continue;
      const int part = kPartOfBox[b];
      // The parts of last serve as the fixed context of the search, which is why its regnum had to
      // be set to 0 before this loop.
      proposal[b] = walked == b ? FirstFreePart(database, kConturNumber, ekatte, *last, part, (*last)[part] + 1)
                                : std::optional((*last)[part]);
    }
  } catch (const std::exception&) {
    // The proposal never fails the dialog: what was found so far stands.
  }
  return proposal;
}

TRegConturSDDlg::TRegConturSDDlg(QWidget* owner, const CadastrePrimitive& polygon, CMapDocument& document)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      polygon_(polygon),
      regulacia_(document.CurrentRegister<CSDRegulacia>()) {
  // Without a map link ekatte_ stays 0, and both the proposal and the new contour's record then
  // use 0.
  if (CadastreMapLink* map = regulacia_.Map()) ekatte_ = map->MapEkatte();
  setObjectName("RegConturSDDlg");
  setWindowTitle("Номер на регулационен контур");
  const NumberDialogControls controls =
      LayOutNumberDialog(this, "Номер на контура:", {4, 4, 3, 3}, kDesignWidth, kDesignHeight);
  // Through Boxes() the first three controls serve as block, plot and sub-number, despite their
  // member names.
  edRaion = controls.boxes[0], edImot = controls.boxes[1], edSgrada = controls.boxes[2], edAp = controls.boxes[3];
  OKBtn = controls.ok;
  CancelBtn = controls.cancel;
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // The contour number has three parts to ask: the fourth box stays out of sight.
  edAp->setEnabled(false);
  edAp->hide();
  controls.dots[2]->hide();
}

TRegConturSDDlg::~TRegConturSDDlg() = default;

void TRegConturSDDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can get more than one show event. The flag keeps a later one from writing the
  // proposal over numbers the user has typed.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TRegConturSDDlg::FormShow() {
  const TConturBoxes asked = AskedConturBoxes(polygon_.polygonType);
  const auto boxes = Boxes();
  for (int b = 0; b < kConturBoxCount; ++b) {
    boxes[b]->setEnabled(asked[b]);
    QPalette palette = boxes[b]->palette();
    // Boxes that are not asked take the window's colour, so they look closed as well as being
    // disabled.
    palette.setColor(QPalette::Base, asked[b] ? QPalette().color(QPalette::Base)
                                              : QPalette().color(QPalette::Inactive, QPalette::Window));
    boxes[b]->setPalette(palette);
  }
  const TConturProposal proposal = ProposeConturNumber(regulacia_, ekatte_, polygon_.polygonType);
  for (int b = 0; b < kConturBoxCount; ++b)
    if (proposal[b]) boxes[b]->setText(QString::number(*proposal[b]));
  edRaion->setFocus();
  edRaion->selectAll();
}

void TRegConturSDDlg::OKBtnClick() {
  // Boxes that are not asked leave their part at 0: a block numbered 12 is added with regkv 12,
  // regpar 0 and regnn 0.
  std::array<std::int32_t, kConturBoxCount> parts{};
  const auto boxes = Boxes();
  for (int b = 0; b < kConturBoxCount; ++b) {
    if (!boxes[b]->isEnabled()) continue;
    const std::optional<std::int32_t> value = boxes::Strict(boxes[b]);
    // A box that is refused ends the attempt with the dialog still open and nothing added.
    if (!value) return;
    parts[b] = *value;
  }
  TSDRegConturiData data;
  data.eknm = ekatte_;
  data.regkv = parts[kBoxKv];
  data.regpar = parts[kBoxPar];
  data.regnn = parts[kBoxNN];
  data.regdate = boxes::DayNumber(QDate::currentDate());
  // Cleared before each attempt, so that ConturId() gives 0 after a failed one.
  conturId_ = 0;
  try {
    conturId_ = regulacia_.Conturi().AddContur(data, polygon_.info);
  } catch (const ESDRegconturiKeyViolation&) {
    // A number already taken leaves the dialog open for another try; accept() is reached only once
    // the contour has been added.
    MessageBoxes::Show("Вече съществува контур с този номер.", "", MessageBoxes::MB_OK);
    return;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  accept();
}
