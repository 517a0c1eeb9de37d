// The new-sub-compartment dialog.
#include "app/gui/semantic/forestry/leso_sd_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/gui/semantic/common/number_dialog_layout.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/forestry/leso_sdv.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

// Asks the three-part number of a new sub-compartment and adds its row for a given polygon. On the
// first show the DL and compartment of the row with the highest ID are proposed; OK then reads the
// boxes, keeps the number for Record() and inserts the row with the polygon's info. The outcome
// goes back as the dialog's result code.
std::optional<TSDPodotdelData> LastPodotdel(CSDLeso& leso) {
  CSDPodotdeli& podotdeli = leso.Podotdeli();
  std::optional<TSDPodotdelData> last;
  try {
    podotdeli.Open();
    const std::unique_ptr<db::Query> rows =
        semantic::openSelect(*leso.Database, "SELECT DL, OTDEL FROM PODOTDELI ORDER BY ID DESC LIMIT 1");
    if (rows && !rows->isEmpty()) {
      last.emplace();
      last->DL = rows->fieldByName("DL").asString();
      last->OTDEL = static_cast<std::int32_t>(rows->fieldByName("OTDEL").asInt());
    }
  } catch (const std::exception&) {
    // The proposal never fails the dialog.
  }
  // Reached after a row, an empty table and a caught failure alike, so the lookup does not leave
  // the table open.
  podotdeli.Close();
  return last;
}

TLesoSDDlg::TLesoSDDlg(QWidget* owner, const CadastrePrimitive* polygon, CMapDocument& document)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      leso_(document.CurrentRegister<CSDLeso>()) {
  // Copied, so the caller's polygon need not outlive the constructor.
  if (polygon) polygon_ = *polygon;
  setObjectName("LesoSDDlg");
  setWindowTitle("Номер на подотдел");
  const NumberDialogControls controls =
      LayOutNumberDialog(this, "Номер на подотдел:", {4, 4, 3, 3}, kDesignWidth, kDesignHeight);
  edDl = controls.boxes[0], edOtdel = controls.boxes[1], edPodotdel = controls.boxes[2];
  edDl->setObjectName("edDl");
  edOtdel->setObjectName("edOtdel");
  edPodotdel->setObjectName("edPodotdel");
  // The number has three parts: the fourth box stays out of sight.
  controls.boxes[3]->setEnabled(false);
  controls.boxes[3]->hide();
  controls.dots[2]->hide();
  OKBtn = controls.ok;
  CancelBtn = controls.cancel;
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

TLesoSDDlg::~TLesoSDDlg() = default;

void TLesoSDDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event again whenever a hidden dialog reappears; without this flag the proposal
  // would overwrite what the user had typed.
  if (shown_) return;
  shown_ = true;
  if (polygon_) ProposeNumber();
}

void TLesoSDDlg::ProposeNumber() {
  const std::optional<TSDPodotdelData> last = LastPodotdel(leso_);
  if (!last) return;
  edDl->setText(QString::fromStdString(last->DL));
  edOtdel->setText(QString::number(last->OTDEL));
  edPodotdel->clear();
  edPodotdel->setFocus();
}

void TLesoSDDlg::OKBtnClick() {
  TSDPodotdelData record;
  record.DL = edDl->text().toStdString();
  const std::optional<std::int32_t> otdel = boxes::Strict(edOtdel);
  // A refused compartment keeps the dialog open, with record_ as it was.
  if (!otdel) return;
  record.OTDEL = *otdel;
  record.PODOTDEL = edPodotdel->text().toStdString();
  // Set before the insert, so Record() gives the entered number even when adding the row fails.
  record_ = record;
  // Without a polygon there is nothing to add the row to: the number alone is the answer.
  if (!polygon_) return accept();
  try {
    leso_.Podotdeli().AddPodotdel(record, polygon_->info);
  } catch (const ESDPodotdelKeyViolation&) {
    MessageBoxes::Show("Вече съществува подотдел с този номер.", "", MessageBoxes::MB_OK);
    // Closes with 3, distinct from Qt's Accepted (1) and Rejected (0); a caller that tests for
    // Accepted alone treats it like a cancel.
    return done(kResultAbort);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return done(kResultAbort);
  }
  accept();
}
