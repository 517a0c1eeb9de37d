// The new-property number dialog.
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/base/helpers/error_box.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/common/number_dialog_layout.h"
#include "utils/message_box.h"

namespace {

// The edits: names and the characters each holds.
struct PartEdit {
  const char* name;
  int length;
};
// The lengths have to agree with kImotPartLimits: 4 characters hold up to 9999 and 3 hold up to
// 999.
constexpr PartEdit kPartEdits[kImotNumberPartCount] = {{"edRaion", 4}, {"edImot", 4}, {"edSgrada", 3}, {"edAp", 3}};

// Puts the named fields in TImotNumberPart order, so the loops can index them beside the edits.
std::array<std::int32_t, kImotNumberPartCount> PartsOf(const TSDImotBaseData& n) {
  return {n.identm, n.identi, n.identn, n.identa};
}

}  // namespace

// The common part of both public constructors, which delegate here and then store either the
// polygon or the building's number. Whether polygon_ holds a value is what later tells the two
// uses of the dialog apart.
TImotSDDlg::TImotSDDlg(QWidget* owner, CSDCadaster& cadaster, CSDFloorsObject* scheme)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      cadaster_(cadaster),
      scheme_(scheme) {
  // Checked before anything is built, since the next line dereferences the link.
  if (cadaster.MapLink() == nullptr) throw ESemanticData("Грешка при добавяне на имот: няма отворена карта.");
  ekatte_ = cadaster.MapLink()->MapEkatte();
  setObjectName("ImotSDDlg");
  setWindowTitle("Кадастрален номер");
  std::array<int, kImotNumberPartCount> lengths{};
  for (int p = 0; p < kImotNumberPartCount; ++p) lengths[p] = kPartEdits[p].length;
  const NumberDialogControls controls =
      LayOutNumberDialog(this, "Кадастрален номер на имота:", lengths, kDesignWidth, kDesignHeight);
  edRaion = controls.boxes[kPartRaion], edImot = controls.boxes[kPartImot];
  edSgrada = controls.boxes[kPartSgrada], edAp = controls.boxes[kPartAp];
  OKBtn = controls.ok;
  CancelBtn = controls.cancel;
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  cbCopyPrava = new QCheckBox("Копиране на правата от имота", this);
  cbCopyPrava->setObjectName("cbCopyPrava");
  // Ticked but hidden: FormShow shows it once the polygon type is known, and OKBtnClick heeds the
  // tick only when copying was offered.
  cbCopyPrava->setChecked(true);
  cbCopyPrava->hide();
  controls.buttons->insertWidget(0, cbCopyPrava);
}

TImotSDDlg::TImotSDDlg(QWidget* owner, const CadastrePrimitive& polygon, CSDCadaster& cadaster, CSDFloorsObject* scheme)
    : TImotSDDlg(owner, cadaster, scheme) {
  // A copy, so the caller's polygon need not outlive the constructor call.
  polygon_ = polygon;
}

TImotSDDlg::TImotSDDlg(QWidget* owner, const TSDImotBaseData& building, CSDCadaster& cadaster)
    : TImotSDDlg(owner, cadaster, nullptr) {
  // polygon_ stays empty, which puts FormShow and OKBtnClick into their object-of-a-building
  // branch.
  given_ = building;
}

TImotSDDlg::~TImotSDDlg() = default;

void TImotSDDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can get further show events. Filling it once keeps a new proposal from overwriting
  // what the user has typed.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TImotSDDlg::FormShow() {
  const auto edits = Edits();
  if (!polygon_) {
    // An object of the given building: its number stands, only the object is asked.
    const auto parts = PartsOf(given_);
    for (int p = kPartRaion; p <= kPartSgrada; ++p) {
      edits[p]->setText(QString::number(parts[p]));
      edits[p]->setEnabled(false);
    }
    edAp->setFocus();
    return;
  }
  ask_ = AskedNumberParts(polygon_->polygonType, scheme_ != nullptr);
  cbCopyPrava->setVisible(ask_.copyPrava);
  // The enabled state doubles as the record of what is asked: OKBtnClick reads it back to decide
  // which edits to parse.
  for (int p = 0; p < kImotNumberPartCount; ++p) edits[p]->setEnabled(ask_.asked[p]);
  const std::optional<std::int32_t> building = scheme_ ? std::optional(scheme_->ImotId()) : std::nullopt;
  const TImotNumberProposal proposal = ProposeNumber(cadaster_.Imoti(), ekatte_, polygon_->polygonType, ask_, building);
  for (int p = 0; p < kImotNumberPartCount; ++p)
    if (proposal[p]) edits[p]->setText(QString::number(*proposal[p]));
  // Selecting the text lets the first key typed replace the proposed value.
  for (QLineEdit* edit : edits)
    if (edit->isEnabled()) {
      edit->setFocus();
      edit->selectAll();
      break;
    }
}

// Validates the parts, keeps the number in entered_, adds the row and then accepts. A refused part
// or a failed insert leaves the dialog open for another try, except for a duplicate when
// AllowDuplicates is set.
void TImotSDDlg::OKBtnClick() {
  const auto edits = Edits();
  const auto given = PartsOf(given_);
  std::array<std::int32_t, kImotNumberPartCount> parts{};
  for (int p = 0; p < kImotNumberPartCount; ++p) {
    const bool typed = polygon_ ? edits[p]->isEnabled() : p == kPartAp;
    if (!typed) {
      // A part that is not asked is stored as 0 for a polygon, while for an object it comes from
      // the building's number.
      parts[p] = polygon_ ? 0 : given[p];
      continue;
    }
    // Digits only: a sign or anything else is no part of a number.
    bool ok = false;
    const uint value = edits[p]->text().toUInt(&ok);
    // An empty edit fails the conversion and is refused like a wrong one. The 64-bit comparison
    // keeps a uint above the int32 range positive, so the narrowing below happens only after the
    // limit check.
    if (!ok || static_cast<std::int64_t>(value) > kImotPartLimits[p]) {
      QApplication::beep();
      edits[p]->clear();
      edits[p]->setFocus();
      return;
    }
    parts[p] = static_cast<std::int32_t>(value);
  }
  TSDImotCommonData data;
  data.eknm = ekatte_;
  data.identm = parts[kPartRaion];
  data.identi = parts[kPartImot];
  data.identn = parts[kPartSgrada];
  data.identa = parts[kPartAp];
  if (polygon_) data.pgtype = polygon_->polygonType;
  // Stored before the insert, so EnteredNumber() holds the number when the dialog closes with
  // kResultDuplicate.
  entered_ = data;
  const bool copy = polygon_ && ask_.copyPrava && cbCopyPrava->isChecked();
  try {
    // The row and its copied rights together: a failed copy leaves no row behind.
    newId_ = semantic::atomically(*cadaster_.Database, [&] {
      // An object added to a building has no polygon, so 0 goes in place of its info.
      const std::int32_t id = cadaster_.Imoti().AddImot(data, polygon_ ? polygon_->info : 0);
      if (copy) cadaster_.Imoti().CopyPravaFromParent(id, cadaster_.Prava(), cadaster_.Docs());
      return id;
    });
  } catch (const ESDImotKeyViolation& e) {
    newId_ = 0;
    if (AllowDuplicates) {
      done(kResultDuplicate);
      return;
    }
    // The dialog stays open with the entered number, so the user can correct it.
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
    return;
  } catch (const std::exception& e) {
    newId_ = 0;
    ShowErrorBox(e, kSeverityError);
    return;
  }
  accept();
}
