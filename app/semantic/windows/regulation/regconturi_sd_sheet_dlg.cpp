// The contour record sheet.
#include "app/semantic/windows/regulation/regconturi_sd_sheet_dlg.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/semantic/common/semantic_sql.h"
#include "app/semantic/regulation/dmc_regulacia.h"
#include "app/semantic/regulation/sd_reg_static.h"
#include "app/semantic/regulation/sd_regulacia.h"
#include "app/semantic/windows/common/imot_on_map.h"
#include "app/semantic/windows/common/record_boxes.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

namespace {

constexpr double kCodeRatio = 0.15;

// The length limits the characters typed, not the value; whether the text is a number is decided
// on saving.
QLineEdit* PartBox(QWidget* parent, const char* name, int length) {
  QLineEdit* box = sheets::Edit(parent, name);
  box->setMaxLength(length);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// window_ is null when the host view is not a RegulationSheetHost, so each use of it is guarded
// and the buttons that lead to other sheets then do nothing. `document` must be given, since the
// register is taken from it at once.
TRegconturiSDSheetDlg::TRegconturiSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()) {
  RegconturSheet =
      MakePage("RegconturiSDSheetDlg", "RegconturSheet", "Регулационен контур", {kDesignWidth, kDesignHeight});
  // The three sets are filled before the selectors over them are made below. Without SDRegStatic a
  // null classifier is passed.
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsPrednTerit : nullptr, cdsPrednTerit_);
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsNachinZastr : nullptr, cdsNachinZastr_);
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsHarakterZastr : nullptr, cdsHarakterZastr_);

  edEknm = sheets::Edit(RegconturSheet, "edEknm");
  edRegnum = PartBox(RegconturSheet, "edRegnum", 4);
  edRegkv = PartBox(RegconturSheet, "edRegkv", 4);
  edRegpar = PartBox(RegconturSheet, "edRegpar", 3);
  edRegNN = sheets::Edit(RegconturSheet, "edRegNN");
  auto* number = new QHBoxLayout;
  // Puts a dot before each part but the first, so the row reads regnum.regkv.regpar.regNN.
  for (QLineEdit* part : {edRegnum, edRegkv, edRegpar, edRegNN}) {
    if (part != edRegnum) number->addWidget(new QLabel(".", RegconturSheet));
    number->addWidget(part);
  }
  clfOgr = sheets::Selector(RegconturSheet, "clfOgr", &cdsPrednTerit_, kCodeRatio);
  clfNzastr = sheets::Selector(RegconturSheet, "clfNzastr", &cdsNachinZastr_, kCodeRatio);
  clfHzastr = sheets::Selector(RegconturSheet, "clfHzastr", &cdsHarakterZastr_, kCodeRatio);
  CommentEdit = sheets::Edit(RegconturSheet, "CommentEdit");

  order_ = OrderGroup::Make(RegconturSheet, "RegDocGroupBox", " Заповед за появяване на обекта ", "RegDateDTP",
                            window_ ? &window_->Issuers() : nullptr);
  // The members repeat the group's pointers and so name the same controls; order_ must be made
  // before these lines.
  RegDocGroupBox = order_.group;
  NomerEdit = order_.NomerEdit;
  KodEdit = order_.KodEdit;
  clfIzdatel = order_.clfIzdatel;
  ToNomenButton = order_.ToNomenButton;
  RegDateDTP = order_.date;

  SaveBtn = Button(RegconturSheet, "SaveBtn", "Запис");
  SaveBtn->setDefault(true);
  LocateBtn = Button(RegconturSheet, "LocateBtn", "Покажи...");
  OtrButton = Button(RegconturSheet, "OtrButton", "&Отреждания  >>");
  PMButton = Button(RegconturSheet, "PMButton", "&Пр. места >>");
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(LocateBtn, &QPushButton::clicked, this, [this] { LocateBtnClick(); });
  // The handlers capture `this` and read conturId_ at the click, so they act on the contour loaded
  // last, not on the one current when the sheet was built.
  connect(OtrButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowOtrejdania(conturId_);
  });
  connect(PMButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowPriMesta(conturId_);
  });
  connect(ToNomenButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowNomenclature();
  });

  auto* fields = new QFormLayout;
  fields->addRow("ЕКАТТЕ", edEknm);
  fields->addRow("Номер на контура", number);
  fields->addRow("Вид територия по отреждане:", clfOgr);
  fields->addRow("Начин на застрояване:", clfNzastr);
  fields->addRow("Характер на застрояване:", clfHzastr);
  fields->addRow("Коментар:", CommentEdit);
  auto* buttons = new QGridLayout;
  buttons->addWidget(OtrButton, 0, 0);
  buttons->addWidget(PMButton, 0, 1);
  buttons->addWidget(LocateBtn, 1, 0);
  buttons->addWidget(SaveBtn, 1, 1);
  auto* layout = new QVBoxLayout(RegconturSheet);
  layout->addLayout(fields);
  layout->addWidget(RegDocGroupBox);
  layout->addStretch();
  layout->addLayout(buttons);
  // The last part starts locked; ShowConturData opens it for a contour that has one.
  LockRegNN(true);
}

TRegconturiSDSheetDlg::~TRegconturiSDSheetDlg() = default;

// The read-only flag is more than appearance: SaveBtnClick reads it to decide whether the contour
// has a last part at all. The lock and the saved value therefore change together.
void TRegconturiSDSheetDlg::LockRegNN(bool locked) {
  edRegNN->setReadOnly(locked);
  QPalette palette = edRegNN->palette();
  // Takes the colour from a default-constructed palette, not from the edit's own, so unlocking
  // brings back the normal background however often the box was locked before.
  palette.setColor(QPalette::Base, QPalette().color(locked ? QPalette::Button : QPalette::Base));
  edRegNN->setPalette(palette);
}

// Reads into a local record first. If the read throws, the exception goes to the caller and the
// sheet keeps the former contour, its ID and its boxes.
void TRegconturiSDSheetDlg::LoadContur(std::int32_t conturId) {
  TSDRegConturiData contur;
  regulacia_.Conturi().GetContur(conturId, contur);
  conturId_ = conturId;
  contur_ = contur;
  // Kept for LocateBtnClick, which finds the contour on the map by this value and not by its row
  // ID.
  grId_ = contur.gr_id;
  ShowConturData();
}

void TRegconturiSDSheetDlg::ShowConturData() {
  edEknm->setText(QString::number(contur_.eknm));
  edRegnum->setText(QString::number(contur_.regnum));
  edRegkv->setText(QString::number(contur_.regkv));
  edRegpar->setText(QString::number(contur_.regpar));
  // A regnn of 0 or less means there is no last part: the box is empty and locked. With 3 it shows
  // "3" and can be edited.
  LockRegNN(contur_.regnn <= 0);
  edRegNN->setText(contur_.regnn <= 0 ? QString() : QString::number(contur_.regnn));
  sheets::SelectNumber(clfOgr, contur_.otr);
  sheets::SelectNumber(clfNzastr, contur_.nzastr);
  sheets::SelectNumber(clfHzastr, contur_.hzastr);
  // Remembers which order the boxes show. SaveBtnClick passes it to OrderGroup::Save, where 0
  // leads to a new order and another value to a change of that one.
  orderId_ = contur_.regzap;
  order_.Show(regulacia_, orderId_);
  CommentEdit->setText(QtText(contur_.comment));
}

// Works in two stages: the boxes are read into copies, where a refused number returns with nothing
// written, and then the order and the contour are stored. A negative conturId_ means no contour is
// loaded.
void TRegconturiSDSheetDlg::SaveBtnClick() {
  if (conturId_ < 0) return;
  // Starting from the loaded record keeps the fields that have no box here, such as gr_id. contur_
  // itself is replaced only after the write has succeeded.
  TSDRegConturiData contur = contur_;
  std::int32_t* const parts[] = {&contur.regnum, &contur.regkv, &contur.regpar};
  QLineEdit* const partBoxes[] = {edRegnum, edRegkv, edRegpar};
  for (int p = 0; p < 3; ++p) {
    // An empty result ends the save silently; parts already taken went into the local copy and are
    // dropped with it.
    const std::optional<std::int32_t> value = boxes::Strict(partBoxes[p]);
    if (!value) return;
    *parts[p] = *value;
  }
  // A locked box means no last part, stored as 0, which ShowConturData turns back into an empty
  // locked box.
  contur.regnn = 0;
  if (!edRegNN->isReadOnly()) {
    const std::optional<std::int32_t> value = boxes::Strict(edRegNN);
    if (!value) return;
    contur.regnn = *value;
  }
  contur.otr = sheets::SelectedNumber(clfOgr);
  contur.nzastr = sheets::SelectedNumber(clfNzastr);
  contur.hzastr = sheets::SelectedNumber(clfHzastr);
  contur.comment = CommentEdit->text().toStdString();
  const TSDZapovedData order = order_.Record(contur.eknm);
  try {
    // The order and the contour together: a failure leaves both as they were.
    const std::int32_t orderId = semantic::atomically(*regulacia_.Database, [&] {
      // The order goes first because the contour's row must name it: a new order has no ID until
      // it has been added.
      const std::int32_t id = OrderGroup::Save(regulacia_, orderId_, order);
      contur.regzap = id;
      regulacia_.Conturi().EditContur(conturId_, contur, true);
      return id;
    });
    // The members change only once the transaction is through. If a new order gets ID 15 and the
    // contour's write then fails, orderId_ stays 0, so the next attempt adds an order instead of
    // editing row 15, which was rolled back.
    orderId_ = orderId;
    contur_ = contur;
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

// Needs the window for its document manager and a loaded contour for grId_; without either the
// click does nothing.
void TRegconturiSDSheetDlg::LocateBtnClick() {
  if (window_ && conturId_ >= 0) ShowImotOnMap(window_->Documents(), *Document, grId_);
}
