// The geodetic-point aid.
#include "edkit/input_aids/geoset_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"

namespace {
const char* const kNotFound = "Не е намерена геодезична точка с този номер и тип";
}  // namespace

TIA_GeosetDlg::TIA_GeosetDlg(QWidget* owner) : TIA_AidDlg(owner, nullptr, nullptr) {
  setWindowTitle(QStringLiteral("Геодезична точка"));
  setSizeGripEnabled(true);
  cbType = new QComboBox(this);
  cbType->setObjectName(QStringLiteral("cbType"));
  edNumber = Field("edNumber");
  btnOk = new QPushButton(this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel = new QPushButton(QStringLiteral("Отказ"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Тип:")), 0, 0);
  grid->addWidget(cbType, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Номер:")), 1, 0);
  grid->addWidget(edNumber, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  grid->addLayout(buttons, 2, 0, 1, 2);
  acOK->setText(QStringLiteral("ОК"));
  MakeButtons(btnOk, btnCancel, {});
  connect(acOK, &QAction::triggered, this, [this] { acOKExecute(); });
  PlaceAtRight();
}

void TIA_GeosetDlg::SetLayer(TLayer* layer) {
  if (layer == layer_) return;
  layer_ = layer;
  cbType->clear();
  TUserObjects* classes = layer ? layer->Get_UO() : nullptr;
  if (!classes) return;
  for (bool more = classes->FindFirst(prim_kind::GeoPoint); more && classes->Get_PrimitiveType() == prim_kind::GeoPoint;
       more = classes->Next())
    cbType->addItem(QString::fromStdString(classes->Get_Name()), classes->Get_UserIndex());
  cbType->setCurrentIndex(cbType->count() > 0 ? 0 : -1);
}

void TIA_GeosetDlg::FormShow() {
  state_ = kShown;
  edNumber->setFocus();
  edNumber->selectAll();
}

void TIA_GeosetDlg::acOKExecute() {
  if (cbType->currentIndex() < 0 || edNumber->text().isEmpty()) return;
  TUPoint position{};
  if (!OnFindPoint || !OnFindPoint(cbType->currentData().toInt(), edNumber->text(), position)) {
    Tell(QString::fromUtf8(kNotFound));
    return;
  }
  Finish([position] { return position; });
}
