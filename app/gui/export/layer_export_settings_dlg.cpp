#include "app/gui/export/layer_export_settings_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "formkit/better_group_box.h"

namespace {

struct GroupText {
  const char* name;
  const char* caption;
  const char* prefix;  // of the radio buttons' names
};
constexpr GroupText kGroups[] = {{"grpCadDeistv", "Кадастър действителен", "rbCadDeistv"},
                                 {"grpCadOld", "Кадастър стар (история)", "rbCadOld"},
                                 {"grpCadNew", "Кадастър нов (проектен)", "rbCadNew"},
                                 {"grpCadHelper", "Кадастър помощен", "rbCadHelper"}};
constexpr const char* kModeNames[] = {"Norm", "Hist", "Proj"};
constexpr const char* kModeCaptions[] = {"Нормално", "Исторически", "Проектен"};

}  // namespace

TLayerExportSettingsDlg::TLayerExportSettingsDlg(QWidget* owner) : QDialog(owner) {
  setObjectName("LayerExportSettingsDlg");
  setWindowTitle(QString::fromUtf8("Настройки за изход на слой"));
  auto* layout = new QVBoxLayout(this);
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    auto* group = new TBetterGroupBox(this);
    group->setObjectName(kGroups[g].name);
    group->setTitle(QString::fromUtf8(kGroups[g].caption));
    group->SetShowMinimizeBtn(false);
    auto* inGroup = new QHBoxLayout(group);
    inGroup->setContentsMargins(12, 20, 12, 8);
    for (std::size_t m = 0; m < 3; ++m) {
      auto* radio = new QRadioButton(QString::fromUtf8(kModeCaptions[m]), group);
      radio->setObjectName(QString(kGroups[g].prefix) + kModeNames[m]);
      inGroup->addWidget(radio);
      Modes[g][m] = radio;
    }
    layout->addWidget(group);
    Groups[g] = group;
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QString::fromUtf8("OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  Button1 = new QPushButton(QString::fromUtf8("Отказ"), this);
  Button1->setObjectName("Button1");
  buttons->addWidget(btnOK);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TLayerExportSettingsDlg::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TLayerExportSettingsDlg::FormShow() {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    Groups[g]->SetEnable(Flags[g].Export != 0);
    Modes[g][std::min<std::size_t>(Flags[g].Mode, 2)]->setChecked(true);
  }
}

void TLayerExportSettingsDlg::btnOKClick() {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    Flags[g].Export = Groups[g]->Checked() ? 1 : 0;
    Flags[g].Mode = Modes[g][0]->isChecked()   ? kNormalOutput
                    : Modes[g][1]->isChecked() ? kHistoryOutput
                                               : kProjectOutput;
  }
  accept();
}
