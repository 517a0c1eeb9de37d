// The DXF export dialog.
#include "drawlink/dxf_export_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "drawlink/dxf_import.h"
#include "drawlink/dxf_widgets.h"
#include "drawlink/references_table.h"
#include "layerstore/map.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace drawlink {

namespace {

constexpr const char* kExportCaption = "Експорт DXF";

}  // namespace

TExportDXFDlg::TExportDXFDlg(QWidget* owner, TMap* map, ViewWindow viewWindow, std::filesystem::path iniFile)
    : TDXFRunDlg(owner, "ExportDXFDlg", "AutoCAD DXF експорт", " Списък на съответствията ", true),
      map_(map),
      viewWindow_(std::move(viewWindow)) {
  btnImpExp->setText(QString::fromUtf8("Експорт"));
  butSaveAs = NamedButton("butSaveAs", "...", this);
  btnNewLayer = NamedButton("btnNewLayer", "Нов слой", this);
  btnNewPrim = NamedButton("btnNewPrim", "Нов примитив", this);
  WindowComboBox = new QComboBox(this);
  WindowComboBox->setObjectName("WindowComboBox");
  WindowComboBox->addItems({QString::fromUtf8("Цялата карта"), QString::fromUtf8("Текущия прозорец")});
  WindowComboBox->setCurrentIndex(kWholeMap);

  auto* layout = new QVBoxLayout(this);
  auto* file = new QHBoxLayout;
  file->addWidget(NamedLabel("Label1", "DXF файл :", this));
  file->addWidget(edFile);
  file->addWidget(butSaveAs);
  layout->addLayout(file);
  auto* group = new QVBoxLayout(GroupBox4);
  group->addWidget(ScrollBox1);
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {btnNewLayer, btnNewPrim, btnDelete, btnLoad, btnSave}) listButtons->addWidget(b);
  group->addLayout(listButtons);
  layout->addWidget(GroupBox4);
  auto* bottom = new QGridLayout;
  bottom->addWidget(NamedLabel("Label2", "Експорт на", this), 0, 0);
  bottom->addWidget(WindowComboBox, 0, 1);
  bottom->addWidget(Label5, 1, 0);
  bottom->addWidget(CGauge1, 1, 1);
  layout->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOptions);
  buttons->addStretch();
  buttons->addWidget(btnImpExp);
  buttons->addWidget(btnEnd);
  layout->addLayout(buttons);

  DXFNewLayerDLG = new TDXFNewLayerDLG(this, List.get());
  DXFNewPrimDLG = new TDXFNewPrimDLG(this, map, List.get());
  DXFExpSettings = new TDXFExpSettings(this, List.get(), std::move(iniFile));
  DXFExpSettings->LoadIni();
  List->AutoColours = DXFExpSettings->cbAutoColors->isChecked();
  if (map_)
    for (int i = 0; i < map_->Layers->Count(); ++i)
      DXFNewLayerDLG->cbTarvixLayer->addItem(QString::fromStdString(map_->Layers->Name(i)), map_->Layers->Item(i)->LID);
  if (DXFNewLayerDLG->cbTarvixLayer->count()) DXFNewLayerDLG->cbTarvixLayer->setCurrentIndex(0);
  DXFNewLayerDLG->ChosenLayer = 0;
  Quiet.insert(Quiet.end(),
               {butSaveAs, btnNewLayer, btnNewPrim, WindowComboBox, DXFNewLayerDLG, DXFNewPrimDLG, DXFExpSettings});

  connect(btnOptions, &QPushButton::clicked, this, [this] {
    DXFExpSettings->show();
    List->AutoColours = DXFExpSettings->cbAutoColors->isChecked();
  });
  connect(btnNewLayer, &QPushButton::clicked, DXFNewLayerDLG, &QWidget::show);
  connect(btnNewPrim, &QPushButton::clicked, DXFNewPrimDLG, &QWidget::show);
  connect(butSaveAs, &QPushButton::clicked, this, [this] { butSaveAsClick(); });
  connect(btnImpExp, &QPushButton::clicked, this, [this] { btnImpExpClick(); });
}

void TExportDXFDlg::butSaveAsClick() {
  const std::string name = AskSaveName(kDxfFilters, 0);
  if (!name.empty()) edFile->setText(QString::fromStdString(WithExtension(name, ".dxf")));
}

void TExportDXFDlg::btnImpExpClick() {
  if (edFile->text().isEmpty()) return;
  const std::string file = edFile->text().toStdString();
  const RunEnd end = Run([this, &file] {
    TDXFImportExport run(map_, List.get());
    if (WindowComboBox->currentIndex() == kCurrentWindow) {
      const std::optional<TUWindow> window = viewWindow_ ? viewWindow_() : std::nullopt;
      if (!window) throw Exception("Няма отворен картен изглед, чийто прозорец да се експортира");
      run.SetWindow(*window);
    }
    const TDXFExpSettings& s = *DXFExpSettings;
    run.DefaultDxfLayer = s.edDXFLayer->text().toStdString();
    run.PolylineColour = s.ChainsColor;
    run.TextColour = s.TextsColor;
    run.SymbolColour = s.SymbolsColor;
    run.PointColour = s.GeosetColor;
    run.AutoExport = s.cbAutoExport->isChecked();
    run.ByType = s.cbByType->isChecked();
    run.DoChains = s.ChainsCheckBox->isChecked();
    run.DoTexts = s.TextsCheckBox->isChecked();
    run.DoPoints = s.GeoPointsCheckBox->isChecked();
    run.DoSymbols = s.SymbolsCheckBox->isChecked();
    DXFExpSettings->ApplyColours();
    run.OnProgress = [this](double increment) { return OnProgressChange(increment); };
    run.Export(file);
  });
  // A failure was shown by the run; the other ends say where the drawing went, or that it went nowhere.
  if (end == RunEnd::kStopped)
    MessageBoxes::Show("Експортът е прекъснат. Файлът " + file + " не е записан.", kExportCaption,
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  else if (end == RunEnd::kDone)
    MessageBoxes::Show("Картата е експортирана във файла " + file, kExportCaption,
                       MessageBoxes::MB_OK | MessageBoxes::MB_ICONINFORMATION);
}

}  // namespace drawlink
