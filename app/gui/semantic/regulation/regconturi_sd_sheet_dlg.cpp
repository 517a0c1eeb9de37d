// The contour record sheet.
#include "app/gui/semantic/regulation/regconturi_sd_sheet_dlg.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/core/semantic/regulation/sd_reg_static.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TRegconturiSDSheetDlg::TRegconturiSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()) {
  RegconturSheet =
      MakePage("RegconturiSDSheetDlg", "RegconturSheet", "Регулационен контур", {kDesignWidth, kDesignHeight});
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsPrednTerit : nullptr, cdsPrednTerit_);
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsNachinZastr : nullptr, cdsNachinZastr_);
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsHarakterZastr : nullptr, cdsHarakterZastr_);

  QFormLayout* fields = BuildFields();

  order_ = OrderGroup::Make(RegconturSheet, "RegDocGroupBox", " Заповед за появяване на обекта ", OrderSheet::kContour,
                            window_ ? &window_->Issuers() : nullptr);
  RegDocGroupBox = order_.group;
  ToNomenButton = order_.ToNomenButton;

  SaveBtn = Button(RegconturSheet, "SaveBtn", "Запис");
  SaveBtn->setDefault(true);
  LocateBtn = Button(RegconturSheet, "LocateBtn", "Покажи...");
  OtrButton = Button(RegconturSheet, "OtrButton", "&Отреждания  >>");
  PMButton = Button(RegconturSheet, "PMButton", "&Пр. места >>");
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(LocateBtn, &QPushButton::clicked, this, [this] { LocateBtnClick(); });
  connect(OtrButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowOtrejdania(conturId_);
  });
  connect(PMButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowPriMesta(conturId_);
  });
  connect(ToNomenButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowNomenclature();
  });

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
  LockRegNN(true);
}

QFormLayout* TRegconturiSDSheetDlg::BuildFields() {
  fields_.Make("contur", RegconturSheet, [this](ConturField field) -> TClfDataSet* {
    switch (field) {
      case ConturField::kOtr: return &cdsPrednTerit_;
      case ConturField::kNzastr: return &cdsNachinZastr_;
      case ConturField::kHzastr: return &cdsHarakterZastr_;
      default: return nullptr;
    }
  });
  fields_.Attach(RegconturSheet);
  auto* number = new QHBoxLayout;
  for (const auto& [part, length] : {std::pair{ConturField::kRegnum, 4},
                                     {ConturField::kRegkv, 4},
                                     {ConturField::kRegpar, 3},
                                     {ConturField::kRegNN, 0}}) {
    auto* edit = fields_.ControlAs<QLineEdit>(part);
    if (length > 0) edit->setMaxLength(length);
    if (part != ConturField::kRegnum) number->addWidget(new QLabel(".", RegconturSheet));
    number->addWidget(edit);
  }
  auto* fields = new QFormLayout;
  const auto row = [&](ConturField field) {
    sheets::AddFormRow(fields, {fields_.Control(field), fields_.Caption(field)});
  };
  row(ConturField::kEknm);
  fields->addRow(fields_.Caption(ConturField::kRegnum), number);
  for (const ConturField field : {ConturField::kOtr, ConturField::kNzastr, ConturField::kHzastr, ConturField::kComment})
    row(field);
  return fields;
}

TRegconturiSDSheetDlg::~TRegconturiSDSheetDlg() = default;

void TRegconturiSDSheetDlg::LockRegNN(bool locked) {
  auto* edRegNN = fields_.ControlAs<QLineEdit>(ConturField::kRegNN);
  edRegNN->setReadOnly(locked);
  QPalette palette = edRegNN->palette();
  palette.setColor(QPalette::Base, QPalette().color(locked ? QPalette::Button : QPalette::Base));
  edRegNN->setPalette(palette);
}

void TRegconturiSDSheetDlg::LoadContur(std::int32_t conturId) {
  TSDRegConturiData contur;
  regulacia_.Conturi().GetContur(conturId, contur);
  conturId_ = conturId;
  contur_ = contur;
  grId_ = contur.gr_id;
  ShowConturData();
}

void TRegconturiSDSheetDlg::ShowConturData() {
  // A sub-number of 0 is not edited.
  LockRegNN(contur_.regnn <= 0);
  fields_.Show(contur_);
  orderId_ = contur_.regzap;
  order_.Show(regulacia_, orderId_);
}

void TRegconturiSDSheetDlg::SaveBtnClick() {
  if (conturId_ < 0) return;
  TSDRegConturiData contur = contur_;
  if (const std::optional<ConturField> refused = fields_.ReadChanged(contur)) {
    boxes::Refuse(static_cast<QLineEdit*>(fields_.Control(*refused)));
    return;
  }
  if (fields_.ControlAs<QLineEdit>(ConturField::kRegNN)->isReadOnly()) contur.regnn = 0;
  const std::optional<TSDZapovedData> order = order_.Record(contur.eknm);
  try {
    // The order and the contour together: a failure leaves both as they were.
    const std::int32_t orderId = semantic::atomically(*regulacia_.Database, [&] {
      const std::int32_t id = regulacia_.Zapovedi().SaveZapoved(orderId_, order);
      AssignOrder(contur, id, order);
      regulacia_.Conturi().EditContur(conturId_, contur, true, true);
      return id;
    });
    orderId_ = orderId;
    contur_ = contur;
    // What is stored now is what a later save tells the user's changes from.
    ShowConturData();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TRegconturiSDSheetDlg::LocateBtnClick() {
  if (window_ && conturId_ >= 0) ShowImotOnMap(window_->Documents(), *Document, grId_);
}
