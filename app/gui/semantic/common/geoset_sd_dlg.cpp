// The geodetic-point dialog.
#include "app/gui/semantic/common/geoset_sd_dlg.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/clf_data_set.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "formkit/clf_selector.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/user_objects.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace geoset_sd_dlg {

// The points table of the layer's database; null for a layer without one.
CSDGeosets* GeosetsOfLayer(CMapDocument& document, int layerId) {
  // The id is passed on to RequiredRegister, so the four cadastre layers share a register class
  // but each asks for its own register. The pointer returned is into that register and is not
  // owned by the dialog.
  switch (layerId) {
    case kCadastreLid:
    case kOldCadastreLid:
    case kProjectCadastreLid:
    case kAuxiliaryCadastreLid: return &document.RequiredRegister<CSDCadaster>(layerId).Geosets();
    case kRegulationLid: return &document.RequiredRegister<CSDRegulacia>(layerId).Geosets();
    case kForestryLid: return &document.RequiredRegister<CSDLeso>(layerId).Geosets();
    // Null is a normal state: LoadRecord and SaveBtnClick then do nothing, and OKBtnClick accepts
    // without a record.
    default: return nullptr;
  }
}

// Three decimals, rounded: 1234.5678 gives 1234.568.
QString Coordinate(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Disabled as well as read-only, so the box takes no focus. LockFields enables only the controls
// of the binding table, so these boxes stay disabled after it.
QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  QLineEdit* edit = sheets::Edit(parent, name);
  edit->setReadOnly(true);
  edit->setEnabled(false);
  return edit;
}

}  // namespace geoset_sd_dlg

TGeosetSDDlg::TGeosetSDDlg(QWidget* owner, bool editMode, int layerId, CMapDocument& document)
    : QDialog(owner), document_(document), layerId_(layerId), editMode_(editMode), fields_(GeosetFields()) {
  // Looked up before any control is made: a register of the wrong kind throws from here, and the
  // two functions at the end of the file turn that into a message.
  geosets_ = geoset_sd_dlg::GeosetsOfLayer(document, layerId);
  setObjectName("GeosetSDDlg");
  setWindowTitle("Геодезична точка");
  edMapSheet = geoset_sd_dlg::ReadOnly(this, "edMapSheet");
  ebType = geoset_sd_dlg::ReadOnly(this, "ebType");
  ebX = geoset_sd_dlg::ReadOnly(this, "ebX");
  ebY = geoset_sd_dlg::ReadOnly(this, "ebY");
  ebH = geoset_sd_dlg::ReadOnly(this, "ebH");
  // Makes the controls of the table's rows. It must come before the Control and Caption calls of
  // the layout below and before LoadClassifiers fills the two selectors.
  fields_.Make("geoset", this,
               [this](GeosetField field) { return field == GeosetField::kMst ? &cdsNStabil : &cdsNSignal; });
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  CancelBtn = new QPushButton("Отказ", this);
  CancelBtn->setObjectName("CancelBtn");
  SaveBtn = new QPushButton("Запис", this);
  SaveBtn->setObjectName("SaveBtn");
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  (editMode ? SaveBtn : OKBtn)->setDefault(true);
  // All three buttons exist in both modes and only their visibility differs, so LockFields can set
  // SaveBtn and OKBtn without asking for the mode.
  OKBtn->setVisible(!editMode);
  CancelBtn->setVisible(!editMode);
  SaveBtn->setVisible(editMode);

  auto* position = new QGridLayout;
  const std::array<std::pair<const char*, QLineEdit*>, 3> coordinates = {{{" Х", ebX}, {" Y", ebY}, {"H", ebH}}};
  const std::array<GeosetField, 3> precisions = {GeosetField::kMx, GeosetField::kMy, GeosetField::kMh};
  // The row titles stand in the first column, the three boxes of each row line up under each other.
  position->addWidget(new QLabel("Координати:", this), 0, 0);
  position->addWidget(new QLabel("Точност:", this), 1, 0);
  // Axis i has its label in column 2i+1 and its box in column 2i+2, so Y (i = 1) takes columns 3
  // and 4 in both rows.
  for (int i = 0; i < 3; ++i) {
    position->addWidget(new QLabel(coordinates[i].first, this), 0, 2 * i + 1);
    position->addWidget(coordinates[i].second, 0, 2 * i + 2);
    position->addWidget(fields_.Caption(precisions[i]), 1, 2 * i + 1);
    position->addWidget(fields_.Control(precisions[i]), 1, 2 * i + 2);
  }
  const auto row = [&](QFormLayout* form, GeosetField field) {
    sheets::AddFormRow(form, {fields_.Control(field), fields_.Caption(field)});
  };
  auto* form = new QFormLayout;
  form->addRow("Картен лист:", edMapSheet);
  row(form, GeosetField::kNomer);
  form->addRow("Тип на точката:", ebType);
  form->addRow(position);
  // This is the order on screen only; the order in which a save checks the fields is that of the
  // table in GeosetFields.
  for (const GeosetField field :
       {GeosetField::kMst, GeosetField::kMsg, GeosetField::kPostr, GeosetField::kOno, GeosetField::kDescr})
    row(form, field);
  auto* checks = new QHBoxLayout;
  checks->addWidget(fields_.Control(GeosetField::kIzravnena));
  checks->addWidget(fields_.Control(GeosetField::kCen));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {OKBtn, CancelBtn, SaveBtn}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(checks);
  layout->addLayout(buttons);
  LoadClassifiers();
  fields_.Control(GeosetField::kNomer)->setFocus();
}

void TGeosetSDDlg::LoadClassifiers() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  semantic::TClfDataSet stabil(kStabilClassifier), signal(kSignalClassifier);
  semantic::TClfDataSet* sets[] = {&stabil, &signal};
  // A classifier that cannot be read is told and leaves its selector empty.
  LoadClfDataSets(CadastreClf(), sets, [](const std::string& message) {
    MessageBoxes::Show(message, "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  });
  sheets::FillFromClassifier(&stabil, cdsNStabil);
  sheets::FillFromClassifier(&signal, cdsNSignal);
  cdsNStabil.UpdateControls();
  cdsNSignal.UpdateControls();
  QApplication::restoreOverrideCursor();
}

// In the new-point mode this only keeps the two numbers for OKBtnClick: info_ finds or keys the
// row, userIndex_ goes into the record. It must therefore run before the dialog is executed.
void TGeosetSDDlg::SetPrimitive(const CadastrePrimitive& point) {
  info_ = point.info;
  userIndex_ = point.userIndex;
  if (editMode_) LoadRecord();
}

// Reads the row again when the editor is shown, so one that was hidden comes back with the stored
// values.
void TGeosetSDDlg::showEvent(QShowEvent* event) {
  if (editMode_) LoadRecord();
  QDialog::showEvent(event);
}

// Locking also empties everything, so nothing of the previous point stays visible. Unlocking only
// enables the controls; LoadRecord fills them afterwards.
void TGeosetSDDlg::LockFields(bool locked) {
  if (locked) {
    for (QLineEdit* edit : {edMapSheet, ebType, ebX, ebY, ebH}) edit->clear();
    fields_.Clear();
  }
  for (const sheets::FieldBinding<TSDGeosetData, GeosetField>& b : fields_.Bindings())
    fields_.Control(b.id)->setEnabled(!locked);
  for (QWidget* button : {SaveBtn, OKBtn}) button->setEnabled(!locked);
}

// There are three outcomes: a point without a row empties and locks the dialog, a row that cannot
// be read leaves the fields alone, and a row that was read is shown and unlocked.
void TGeosetSDDlg::LoadRecord() {
  if (!geosets_) return;
  std::int32_t id = 0;
  bool found = false;
  try {
    // An info_ of 0 means no point is bound, and the database is not asked. A failed search counts
    // as no row.
    found = info_ != 0 && geosets_->FindGeosetByGrId(info_, id);
  } catch (const ESemanticData&) {
    found = false;
  }
  if (!found) {
    LockFields(true);
    return;
  }
  // Read into a local, so a failure halfway cannot spoil record_, the base of the next save.
  TSDGeosetData record;
  try {
    if (!geosets_->GetGeoset(id, record)) return;
  } catch (const ESemanticData&) {
    // A record that cannot be read leaves the fields as they are.
    return;
  }
  // The id and the record change together, and only after both reads succeeded, so SaveBtnClick
  // writes record_ back to the row it came from.
  recordId_ = id;
  record_ = record;
  LockFields(false);
  edMapSheet->setText(QtText(record.mapsheet));
  // Shows the record and sets the state against which ReadChanged later decides what the user
  // changed.
  fields_.Show(record);
  ShowFromMap();
}

void TGeosetSDDlg::ShowFromMap() {
  TLayer* layer = document_.Map.GetLayer(layerId_);
  if (!layer) return;
  auto* points = static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
  // FindRecord makes the point the current record of the layer's table; Get_Pos and Get_Height
  // below read that current record, so the search has to come first. The class name is fetched the
  // same way.
  if (!points || !points->FindRecord(info_)) return;
  TUserObjects* classes = layer->Get_UO();
  ebType->setText(classes && classes->FindRecord(prim_kind::GeoPoint, userIndex_) ? QtText(classes->Get_Name())
                                                                                  : QString());
  // The surveying order: X is the northing.
  const TUPoint at = points->Get_Pos();
  // The map's y goes into the X box: a point at x = 100, y = 200 shows X 200.000 and Y 100.000.
  ebX->setText(geoset_sd_dlg::Coordinate(at.y));
  ebY->setText(geoset_sd_dlg::Coordinate(at.x));
  ebH->setText(geoset_sd_dlg::Coordinate(points->Get_Height()));
}

// With changedOnly the record must come in holding the stored values, because unchanged fields are
// not written to it. In both modes, members outside the table, such as mapsheet and userindex, are
// the caller's to set.
bool TGeosetSDDlg::ReadFields(TSDGeosetData& record, bool changedOnly) {
  const std::optional<GeosetField> wrong = changedOnly ? fields_.ReadChanged(record) : fields_.Read(record);
  if (!wrong) return true;
  QApplication::beep();
  fields_.Control(*wrong)->setFocus();
  return false;
}

// Only exceptions thrown inside the callable are turned into messages, so the number check belongs
// in it along with the write. Exceptions other than these two types pass to the caller.
template <class Write>
bool TGeosetSDDlg::Written(Write write) {
  try {
    write();
    return true;
  } catch (const ESDGeosetKeyViolation&) {
    MessageBoxes::Show(kDuplicate, "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
    fields_.Control(GeosetField::kNomer)->setFocus();
  } catch (const ESemanticData& e) {
    MessageBoxes::Show(e.what(), "Грешка", MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  }
  return false;
}

// An empty number is never a duplicate. Otherwise a row with an id other than ownId refuses it:
// with ownId 12 and rows 12 and 31, row 31 throws. An ownId of 0 stands for a point without a row
// yet.
void TGeosetSDDlg::RefuseTakenNumber(const std::string& nomer, std::int32_t ownId) {
  if (nomer.empty()) return;
  const std::unique_ptr<db::Query> rows = geosets_->QueryGeosetsByNomer(nomer);
  for (bool row = rows->first(); row; row = rows->next())
    if (rows->fieldByName("ID").asInt() != ownId) throw ESDGeosetKeyViolation();
}

void TGeosetSDDlg::SaveBtnClick() {
  // A recordId_ of 0 means no record has been loaded, so there is no row to rewrite.
  if (!geosets_ || recordId_ == 0) return;
  // What the user did not change stays as stored: a precision finer than the millimetre, a day of
  // the year of construction, a way the classifier does not list.
  TSDGeosetData record = record_;
  if (!ReadFields(record, true)) return;
  const bool saved = Written([&] {
    RefuseTakenNumber(record.nomer, recordId_);
    geosets_->EditGeoset(recordId_, record);
  });
  // Updated only after a successful write, so record_ keeps matching the stored row when the save
  // is refused.
  if (saved) record_ = record;
}

void TGeosetSDDlg::OKBtnClick() {
  if (!geosets_) {
    accept();
    return;
  }
  TSDGeosetData record;
  // The class and the sheet have no row in the binding table, so ReadFields would leave them
  // unset.
  record.userindex = userIndex_;
  record.mapsheet = mapSheet_;
  if (!ReadFields(record, false)) return;
  // A new point may have its empty row already, made when it was placed: that row is filled.
  if (!Written([&] {
        std::int32_t existing = 0;
        const bool hasRow = geosets_->FindGeosetByGrId(info_, existing);
        // The point's own row is exempt from the check.
        RefuseTakenNumber(record.nomer, hasRow ? existing : 0);
        if (hasRow) {
          geosets_->EditGeoset(existing, record);
          recordId_ = existing;
        } else {
          recordId_ = geosets_->AddGeoset(record, info_);
        }
      }))
    return;
  // Set only after the write. EnterGeosetRecord needs it to tell a stored record from the plain
  // accept of a layer without a database.
  added_ = true;
  accept();
}

bool EnterGeosetRecord(CMapDocument* document, const CadastrePrimitive& point, int layerId) {
  if (!document) return false;
  // The try covers the constructor too, which throws when the layer's database is not of its kind.
  try {
    TGeosetSDDlg dialog(QApplication::activeWindow(), false, layerId, *document);
    dialog.SetPrimitive(point);
    // Without a database of the layer "OK" made nothing.
    return dialog.exec() == QDialog::Accepted && dialog.Added();
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return false;
  }
}

QWidget* GeosetRecordEditor(CMapDocument* document, const CadastrePrimitive& point, int layerId, QWidget* current) {
  // A null current fails the cast as well, so the first call goes on to make an editor.
  if (auto* editor = dynamic_cast<TGeosetSDDlg*>(current)) {
    editor->SetPrimitive(point);
    return editor;
  }
  if (!document) return current;
  try {
    // Made without a parent, so the caller has to take it over.
    auto* editor = new TGeosetSDDlg(nullptr, true, layerId, *document);
    editor->SetPrimitive(point);
    return editor;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return nullptr;
  }
}
