// The place editor.
#include "app/gui/semantic/regulation/pm_edit_sheet_dlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/core/semantic/regulation/regulation_overlay.h"
#include "app/core/semantic/regulation/sd_reg_static.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/semantic/regulation/reg_imot_list_sheet.h"
#include "formkit/clf_selector.h"

namespace {

// Builds the editor page of one place, loads the place into it and writes its status and order
// back. LoadPriMesto has to succeed before a save does anything: it turns contour, property and
// number into the row ID that SaveButtonClick updates, and keeps the contour and property IDs that
// go into the saved record. The order sits in its own group of controls, and its ID is carried
// from load to save. After a save the regulation window is asked to show the contour's places.
QHBoxLayout* ReadOnlyRow(QWidget* parent, std::initializer_list<std::pair<QLineEdit**, const char*>> boxes) {
  auto* row = new QHBoxLayout;
  bool first = true;
  for (const auto& [member, name] : boxes) {
    if (!first) row->addWidget(new QLabel(".", parent));
    first = false;
    *member = sheets::Edit(parent, name);
    (*member)->setReadOnly(true);
    row->addWidget(*member);
  }
  return row;
}

}  // namespace

// window_ is null when the host view is no RegulationSheetHost. A save still writes then, but no
// other sheet is brought forward and the two jump buttons do nothing.
TPMEditSheetDlg::TPMEditSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      window_(dynamic_cast<RegulationSheetHost*>(hostView)),
      regulacia_(document->CurrentRegister<CSDRegulacia>()) {
  PMEditSheet = MakePage("PMEditSheetDlg", "PMEditSheet", "Придаваемо място", {kDesignWidth, kDesignHeight});
  sheets::FillFromClassifier(SDRegStatic ? &SDRegStatic->cdsUredSmetki : nullptr, cdsUredSmetki_);
  // The callback can ignore which field asks, because of the two fields only the status is picked
  // from a classifier.
  fields_.Make("place", PMEditSheet, [this](PlaceField) { return &cdsUredSmetki_; });
  fields_.Attach(PMEditSheet);

  RegConturGroupBox = new QGroupBox(" Регулационен контур ", PMEditSheet);
  RegConturGroupBox->setObjectName("RegConturGroupBox");
  RCEKNMEdit = sheets::Edit(RegConturGroupBox, "RCEKNMEdit");
  RCEKNMEdit->setReadOnly(true);
  QHBoxLayout* contur = ReadOnlyRow(RegConturGroupBox, {{&RCNumEdit, "RCNumEdit"},
                                                        {&RCKvartalEdit, "RCKvartalEdit"},
                                                        {&RCParcelEdit, "RCParcelEdit"},
                                                        {&RCNNEdit, "RCNNEdit"}});
  ToConturButton = new QPushButton(">>", RegConturGroupBox);
  ToConturButton->setObjectName("ToConturButton");
  contur->addWidget(ToConturButton);
  auto* conturLayout = new QFormLayout(RegConturGroupBox);
  conturLayout->addRow("ЕКАТТЕ", RCEKNMEdit);
  conturLayout->addRow("Номер на контур", contur);

  ImotGroupBox = new QGroupBox(" Кадастрален имот ", PMEditSheet);
  ImotGroupBox->setObjectName("ImotGroupBox");
  edEKNM = sheets::Edit(ImotGroupBox, "edEKNM");
  edEKNM->setReadOnly(true);
  QHBoxLayout* imot =
      ReadOnlyRow(ImotGroupBox, {{&edRaion, "edRaion"}, {&edImot, "edImot"}, {&edSgrada, "edSgrada"}, {&edAp, "edAp"}});
  auto* imotLayout = new QFormLayout(ImotGroupBox);
  imotLayout->addRow("ЕКАТТЕ", edEKNM);
  imotLayout->addRow("Кадастрален номер на имот", imot);

  GroupBox1 = OrderGroup::Make(PMEditSheet, "GroupBox1", " Документ ", OrderSheet::kPlace,
                               window_ ? &window_->Issuers() : nullptr);
  SaveButton = new QPushButton("&Запис", PMEditSheet);
  SaveButton->setObjectName("SaveButton");
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  // The contour ID is read at the click, not when the connection is made, so the button follows
  // the place loaded last. Before the first load it is -1.
  connect(ToConturButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowContur(conturId_);
  });
  connect(GroupBox1.ToNomenButton, &QPushButton::clicked, this, [this] {
    if (window_) window_->ShowNomenclature();
  });

  auto* fields = new QFormLayout;
  fields_.AddRows(fields, "place");
  auto* layout = new QVBoxLayout(PMEditSheet);
  layout->addLayout(fields);
  layout->addWidget(RegConturGroupBox);
  layout->addWidget(ImotGroupBox);
  layout->addWidget(GroupBox1.group);
  layout->addStretch();
  layout->addWidget(SaveButton, 0, Qt::AlignRight);
}

// The row is looked up first, and a miss throws before any member or box changes. The place loaded
// earlier then remains the one that a save would write.
void TPMEditSheetDlg::LoadPriMesto(std::int32_t conturId, std::int32_t imotId, std::int32_t number,
                                   std::int32_t orderId, std::int32_t status) {
  // If several rows share the contour, property and number, the lowest ID is taken, so repeated
  // loads pick the same row.
  const std::vector<std::int64_t> ids = semantic::selectInts(
      *regulacia_.Database, "SELECT ID FROM RegPriMesta WHERE reg_id = :r AND cad_id = :c AND pri_num = :n ORDER BY ID",
      {{"r", conturId}, {"c", imotId}, {"n", number}});
  if (ids.empty()) throw ESemanticData("Не е намерено придаваемо място с номер " + std::to_string(number));
  placeId_ = static_cast<std::int32_t>(ids.front());
  conturId_ = conturId;
  imotId_ = imotId;
  ShowConturBoxes(regulacia_, conturId, {RCEKNMEdit, RCNumEdit, RCKvartalEdit, RCParcelEdit, RCNNEdit}, edEKNM);
  // ShowConturBoxes has just put the contour's settlement code into edEKNM. The property's own
  // code replaces it here when the cadastre can be read, and SaveButtonClick takes the code from
  // that box, so this step has to come second.
  if (CSDCadaster* cadastre = semantic::cadastreOf(regulacia_.MapLink())) {
    try {
      TSDImotBaseData n;
      cadastre->Imoti().GetImotBase(imotId, n);
      const std::int32_t parts[] = {n.eknm, n.identm, n.identi, n.identn, n.identa};
      QLineEdit* const boxes[] = {edEKNM, edRaion, edImot, edSgrada, edAp};
      for (int p = 0; p < 5; ++p) boxes[p]->setText(QString::number(parts[p]));
    } catch (const std::exception&) {
      // The property's boxes stay as they were.
    }
  }
  // Number and status come from the caller, not from the row found above; the query fetched only
  // the row's ID.
  TSDPriMestoData place;
  place.pri_num = number;
  place.status = status;
  fields_.Show(place);
  // An ID of 0 or below, such as -1, is kept as 0.
  orderId_ = orderId > 0 ? orderId : 0;
  GroupBox1.Show(regulacia_, orderId_);
}

void TPMEditSheetDlg::SaveButtonClick() {
  // placeId_ is 0 until a place has been loaded, and without it there is no row to update.
  if (placeId_ == 0) return;
  TSDPriMestoData place;
  if (const std::optional<PlaceField> refused = fields_.Read(place)) {
    boxes::Refuse(fields_.ControlAs<QLineEdit>(*refused));
    return;
  }
  // The contour and property IDs come from the last load because their boxes show numbers, not
  // IDs.
  place.eknm = boxes::Lenient(edEKNM);
  place.reg_id = conturId_;
  place.cad_id = imotId_;
  const std::optional<TSDZapovedData> order = GroupBox1.Record(place.eknm);
  try {
    // The order and the place together: a failure leaves both as they were.
    orderId_ = semantic::atomically(*regulacia_.Database, [&] {
      // The order is saved first because the place row stores the order's ID in doc_id.
      place.doc_id = regulacia_.Zapovedi().SaveZapoved(orderId_, order);
      regulacia_.PriMesta().UpdatePriMestoById(placeId_, place);
      // orderId_ takes this value only when the transaction returns. After an exception it keeps
      // its old ID, so a second try starts from the same order.
      return place.doc_id;
    });
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  if (window_) window_->ShowPriMesta(conturId_);
}
