// The DXF settings forms and their keys in "TarvixDXF.ini".
#include "drawlink/dxf_settings.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <charconv>
#include <tuple>

#include "drawlink/dxf_widgets.h"
#include "drawlink/references_table.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/user_objects.h"
#include "platform/ini/mem_ini_file.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "utils/program_folders.h"

namespace drawlink {

namespace {

constexpr const char* kCaption = "Настройки";
constexpr const char* kMissingLayer =
    "Слоят записан в настройките не съществува\nв тази карта. Всички настройки бяха уста-\nновени автоматично !";
constexpr const char* kNotANumber =
    "Въведената в това поле стойност\nтрябва да бъде реално число !\nМоля въведете я повторно.";
constexpr const char* kNotPositive = "Дължината на сегмента трябва да е число, по-голямо от 0";

QCheckBox* Check(const char* name, const char* text, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QComboBox* Combo(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  return box;
}

// "." is the separator; the whole text must be the number.
std::optional<double> Real(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void Warn(const std::string& text) {
  MessageBoxes::Show(text, kCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
}

// The buttons "&Запомни" and "&Отказ" in a row at the bottom.
void AddButtons(QVBoxLayout* layout, QPushButton* keep, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(keep);
  row->addWidget(cancel);
  layout->addLayout(row);
}

}  // namespace

std::filesystem::path DxfSettingsPath() { return ProgramFolders::Current().SettingsFile(kDxfSettingsFile); }

std::vector<std::pair<std::string, int>> UserObjectClasses(TLayer* layer, int kind) {
  std::vector<std::pair<std::string, int>> classes;
  if (!layer) return classes;
  TUserObjects* uo = layer->Get_UO();
  if (!uo->FindFirst(kind)) return classes;
  do {
    if (uo->Get_PrimitiveType() != kind) break;
    classes.emplace_back(uo->Get_Name() + " " + std::to_string(uo->Get_UserIndex()), uo->Get_UserIndex());
  } while (uo->Next());
  return classes;
}

ColourChooser DefaultColourChooser(QWidget* owner) {
  return [owner](Colour current) -> std::optional<Colour> {
    const QColor initial(int(current & 0xFF), int((current >> 8) & 0xFF), int((current >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(initial, owner);
    if (!chosen.isValid()) return std::nullopt;
    return Colour(chosen.red()) | Colour(chosen.green()) << 8 | Colour(chosen.blue()) << 16;
  };
}

ColourPanel::ColourPanel(const QString& name, QWidget* parent) : QPushButton(parent) {
  setObjectName(name);
  setFixedSize(25, 25);
  setColour(0);
}

void ColourPanel::setColour(Colour colour) {
  colour_ = colour;
  setStyleSheet(QString("background-color: rgb(%1, %2, %3)")
                    .arg(colour & 0xFF)
                    .arg((colour >> 8) & 0xFF)
                    .arg((colour >> 16) & 0xFF));
}

// --- import settings ---------------------------------------------------------------------------

TDXFImpSettings::TDXFImpSettings(QWidget* owner, TMap* map, std::filesystem::path iniFile)
    : QDialog(owner), Map(map), iniFile_(std::move(iniFile)) {
  setObjectName("DXFImpSettings");
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("Слой по подразбиране"), this));
  CBLayers = Combo("CBLayers", this);
  layout->addWidget(CBLayers);
  auto* defaults = new QGroupBox(QString::fromUtf8(" Примитиви по подразбиране "), this);
  auto* form = new QFormLayout(defaults);
  CBchains = Combo("CBchains", defaults);
  CBtexts = Combo("CBtexts", defaults);
  CBgeoset = Combo("CBgeoset", defaults);
  form->addRow(QString::fromUtf8("Полилинии, линии, дъги и окръжности"), CBchains);
  form->addRow(QString::fromUtf8("Текст"), CBtexts);
  form->addRow(QString::fromUtf8("Точки"), CBgeoset);
  layout->addWidget(defaults);
  layout->addWidget(new QLabel(QString::fromUtf8("Дължина на сегмент при импорта на дъги и окръжности"), this));
  auto* segment = new QHBoxLayout;
  SEprecision = new QLineEdit(kDefaultSegment, this);
  SEprecision->setObjectName("SEprecision");
  segment->addWidget(SEprecision);
  segment->addWidget(new QLabel(QString::fromUtf8("метра"), this));
  layout->addLayout(segment);
  auto* filters = new QGroupBox(QString::fromUtf8("Филтри :"), this);
  auto* filterRow = new QHBoxLayout(filters);
  ChainsCheckBox = Check("ChainsCheckBox", "Линии", true, filters);
  TextsCheckBox = Check("TextsCheckBox", "Надписи", true, filters);
  GeoPointsCheckBox = Check("GeoPointsCheckBox", "Геодезични точки", true, filters);
  for (QCheckBox* box : {ChainsCheckBox, TextsCheckBox, GeoPointsCheckBox}) filterRow->addWidget(box);
  layout->addWidget(filters);
  cbVisualDXF = Check("cbVisualDXF", "Визуална структура на DXF файла", true, this);
  cbIntersect = Check("cbIntersect", "Пресичане на линии", false, this);
  layout->addWidget(cbVisualDXF);
  layout->addWidget(cbIntersect);
  BitBtn1 = NamedButton("BitBtn1", "&Запомни", this);
  BitBtn2 = NamedButton("BitBtn2", "&Отказ", this);
  AddButtons(layout, BitBtn1, BitBtn2);

  connect(CBLayers, &QComboBox::activated, this, [this] { CBLayersChange(); });
  const std::pair<QComboBox*, int TDXFImpSettings::*> boxes[] = {{CBchains, &TDXFImpSettings::ChainsUserIndex},
                                                                 {CBtexts, &TDXFImpSettings::TextsUserIndex},
                                                                 {CBgeoset, &TDXFImpSettings::GeosetUserIndex}};
  for (const auto& [box, member] : boxes)
    connect(box, &QComboBox::activated, this, [this, box = box, member = member](int index) {
      if (index >= 0) this->*member = box->itemData(index).toInt();
    });
  connect(SEprecision, &QLineEdit::textEdited, this, [this] { SEprecisionChange(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Remember(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::hide);
}

void TDXFImpSettings::LoadIni() {
  const ini::TMemIniFile file(iniFile_);
  LayerIndex = file.ReadInteger("Layer", "Index", 0);
  CBLayers->setEditText(QString::fromStdString(file.ReadString("Layer", "Caption", "")));
  ChainsUserIndex = file.ReadInteger("Chains", "Index", 0);
  CBchains->setEditText(QString::fromStdString(file.ReadString("Chains", "Caption", "")));
  TextsUserIndex = file.ReadInteger("Texts", "Index", 0);
  CBtexts->setEditText(QString::fromStdString(file.ReadString("Texts", "Caption", "")));
  GeosetUserIndex = file.ReadInteger("Geoset", "Index", 0);
  CBgeoset->setEditText(QString::fromStdString(file.ReadString("Geoset", "Caption", "")));
  ChainsCheckBox->setChecked(file.ReadBool("Import filters", "Chains", true));
  TextsCheckBox->setChecked(file.ReadBool("Import filters", "Texts", true));
  GeoPointsCheckBox->setChecked(file.ReadBool("Import filters", "GeoPoints", true));
  cbVisualDXF->setChecked(file.ReadBool("Visual structure", "On", true));
  cbIntersect->setChecked(file.ReadBool("Line intersection", "On", false));
  SEprecision->setText(QString::fromStdString(file.ReadString("Arcs&Circles", "Segments", kDefaultSegment)));
}

void TDXFImpSettings::SaveIni() {
  ini::TMemIniFile file(iniFile_);
  file.WriteInteger("Layer", "Index", CBLayers->currentIndex());
  file.WriteString("Layer", "Caption", CBLayers->currentText().toStdString());
  const std::tuple<const char*, QComboBox*, int> boxes[] = {
      {"Chains", CBchains, ChainsUserIndex}, {"Texts", CBtexts, TextsUserIndex}, {"Geoset", CBgeoset, GeosetUserIndex}};
  for (const auto& [section, box, member] : boxes) {
    const int index = box->currentIndex();
    file.WriteInteger(section, "Index", index >= 0 ? box->itemData(index).toInt() : member);
    file.WriteString(section, "Caption", box->currentText().toStdString());
  }
  file.WriteBool("Import filters", "Chains", ChainsCheckBox->isChecked());
  file.WriteBool("Import filters", "Texts", TextsCheckBox->isChecked());
  file.WriteBool("Import filters", "GeoPoints", GeoPointsCheckBox->isChecked());
  file.WriteBool("Visual structure", "On", cbVisualDXF->isChecked());
  file.WriteBool("Line intersection", "On", cbIntersect->isChecked());
  file.WriteString("Arcs&Circles", "Segments", SEprecision->text().toStdString());
  file.UpdateFile();
}

void TDXFImpSettings::RefreshUOList(QComboBox* box, int kind) {
  box->clear();
  TLayer* layer = nullptr;
  if (Map && LayerIndex >= 0 && LayerIndex < Map->Layers->Count()) layer = Map->Layers->Item(LayerIndex)->Layer();
  for (const auto& [text, userIndex] : UserObjectClasses(layer, kind))
    box->addItem(QString::fromStdString(text), userIndex);
  // Without the box's own handler: the stored default stays until the user picks a class.
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(box->count() ? 0 : -1);
}

void TDXFImpSettings::CBLayersChange() {
  if (CBLayers->currentIndex() < 0) return;
  LayerIndex = CBLayers->currentIndex();
  RefreshUOList(CBchains, prim_kind::Chain);
  RefreshUOList(CBtexts, prim_kind::Text);
  RefreshUOList(CBgeoset, prim_kind::GeoPoint);
}

void TDXFImpSettings::CheckLayer() {
  const int count = Map ? Map->Layers->Count() : 0;
  if (LayerIndex >= 0 && LayerIndex < count) return;
  Warn(kMissingLayer);
  if (CBLayers->count()) CBLayers->setCurrentIndex(0);
  LayerIndex = 0;
  CBLayersChange();
}

void TDXFImpSettings::showEvent(QShowEvent* event) {
  CBLayers->clear();
  if (Map)
    for (int i = 0; i < Map->Layers->Count(); ++i)
      CBLayers->addItem(QString::fromStdString(Map->Layers->Name(i)), Map->Layers->Item(i)->LID);
  const int count = CBLayers->count();
  if (LayerIndex < 0 || LayerIndex >= count) {
    CheckLayer();
  } else {
    CBLayers->setCurrentIndex(LayerIndex);
    CBLayersChange();
    const std::pair<QComboBox*, int> boxes[] = {
        {CBchains, ChainsUserIndex}, {CBtexts, TextsUserIndex}, {CBgeoset, GeosetUserIndex}};
    for (const auto& [box, userIndex] : boxes) box->setCurrentIndex(box->findData(userIndex));
  }
  QDialog::showEvent(event);
}

void TDXFImpSettings::SEprecisionChange() {
  if (Real(SEprecision->text().toStdString())) return;
  Warn(kNotANumber);
  SEprecision->setText(kDefaultSegment);
}

double TDXFImpSettings::SegmentLength() const {
  const std::optional<double> value = Real(SEprecision->text().toStdString());
  if (!value || !(*value > 0)) throw Exception(kNotPositive);
  return *value;
}

int TDXFImpSettings::DefaultLID() const {
  if (!Map || LayerIndex < 0 || LayerIndex >= Map->Layers->Count()) return -1;
  return Map->Layers->Item(LayerIndex)->LID;
}

void TDXFImpSettings::Remember() {
  const std::optional<double> value = Real(SEprecision->text().toStdString());
  if (!value || !(*value > 0)) return Warn(kNotPositive);
  hide();
  try {
    SaveIni();
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), kCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  }
}

// --- export settings ---------------------------------------------------------------------------

TDXFExpSettings::TDXFExpSettings(QWidget* owner, TReferencesTable* refTable, std::filesystem::path iniFile)
    : QDialog(owner), RefTable(refTable), ChooseColour(DefaultColourChooser(this)), iniFile_(std::move(iniFile)) {
  setObjectName("DXFExpSettings");
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* layout = new QVBoxLayout(this);
  cbAutoExport = Check("cbAutoExport", "Автоматичен експорт", true, this);
  cbByType = Check("cbByType", "Слоеве по тип на примитива", false, this);
  layout->addWidget(cbAutoExport);
  layout->addWidget(cbByType);
  GroupBox1 = new QGroupBox(QString::fromUtf8(" Експорт "), this);
  GroupBox1->setObjectName("GroupBox1");
  auto* group = new QVBoxLayout(GroupBox1);
  group->addWidget(new QLabel(QString::fromUtf8("Слой по подразбиране"), GroupBox1));
  edDXFLayer = new QLineEdit(GroupBox1);
  edDXFLayer->setObjectName("edDXFLayer");
  // Only typing is limited: a longer name from the file is kept whole.
  connect(edDXFLayer, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.size() > kMaxLayerName) edDXFLayer->setText(text.left(kMaxLayerName));
  });
  group->addWidget(edDXFLayer);
  group->addWidget(new QLabel(QString::fromUtf8("Примитиви по подразбиране"), GroupBox1));
  auto* colours = new QFormLayout;
  colours->addRow(new QLabel(GroupBox1), new QLabel(QString::fromUtf8("Цвят"), GroupBox1));
  panPolyline = new ColourPanel("panPolyline", GroupBox1);
  panText = new ColourPanel("panText", GroupBox1);
  panSymbol = new ColourPanel("panSymbol", GroupBox1);
  panPoint = new ColourPanel("panPoint", GroupBox1);
  colours->addRow(QString::fromUtf8("Полилинии, линии, дъги и окръжности"), panPolyline);
  colours->addRow(QString::fromUtf8("&Надписи"), panText);
  colours->addRow(QString::fromUtf8("Символи"), panSymbol);
  colours->addRow(QString::fromUtf8("Точки"), panPoint);
  group->addLayout(colours);
  cbAutoColors = Check("cbAutoColors", "Автоматичен избор на цветове", true, GroupBox1);
  group->addWidget(cbAutoColors);
  GroupBox2 = new QGroupBox(QString::fromUtf8(" Градиент "), GroupBox1);
  GroupBox2->setObjectName("GroupBox2");
  auto* gradient = new QFormLayout(GroupBox2);
  panCol1 = new ColourPanel("panCol1", GroupBox2);
  panCol2 = new ColourPanel("panCol2", GroupBox2);
  gradient->addRow(QString::fromUtf8("Начален цвят"), panCol1);
  gradient->addRow(QString::fromUtf8("Краен цвят"), panCol2);
  group->addWidget(GroupBox2);
  layout->addWidget(GroupBox1);
  auto* filters = new QGroupBox(QString::fromUtf8("Филтри :"), this);
  auto* filterRow = new QHBoxLayout(filters);
  ChainsCheckBox = Check("ChainsCheckBox", "Линии", true, filters);
  TextsCheckBox = Check("TextsCheckBox", "Надписи", true, filters);
  SymbolsCheckBox = Check("SymbolsCheckBox", "Усл. знаци", true, filters);
  GeoPointsCheckBox = Check("GeoPointsCheckBox", "Геодез. точки", true, filters);
  for (QCheckBox* box : {ChainsCheckBox, TextsCheckBox, SymbolsCheckBox, GeoPointsCheckBox}) filterRow->addWidget(box);
  layout->addWidget(filters);
  BitBtn1 = NamedButton("BitBtn1", "&Запомни", this);
  BitBtn2 = NamedButton("BitBtn2", "&Отказ", this);
  AddButtons(layout, BitBtn1, BitBtn2);

  for (ColourPanel* panel : {panPolyline, panText, panSymbol, panPoint, panCol1, panCol2})
    connect(panel, &QPushButton::clicked, this, [this, panel] { PanelClick(panel); });
  connect(cbAutoExport, &QCheckBox::toggled, this, [this] { cbAutoExportClick(); });
  connect(cbAutoColors, &QCheckBox::toggled, this, [this] { cbAutoColorsClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Remember(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::hide);
  cbAutoExportClick();
  cbAutoColorsClick();
}

void TDXFExpSettings::LoadIni() {
  const ini::TMemIniFile file(iniFile_);
  DXFLayerName = file.ReadString("Layer", "DXFCaption", "");
  edDXFLayer->setText(QString::fromStdString(DXFLayerName));
  const std::tuple<const char*, Colour TDXFExpSettings::*, ColourPanel*> colours[] = {
      {"Chains", &TDXFExpSettings::ChainsColor, panPolyline},
      {"Texts", &TDXFExpSettings::TextsColor, panText},
      {"Symbols", &TDXFExpSettings::SymbolsColor, panSymbol},
      {"Geoset", &TDXFExpSettings::GeosetColor, panPoint}};
  for (const auto& [section, member, panel] : colours) {
    this->*member = Colour(file.ReadInteger(section, "Color", 0));
    panel->setColour(this->*member);
  }
  cbAutoExport->setChecked(file.ReadBool("Automatic export", "On", true));
  cbByType->setChecked(file.ReadBool("Automatic export", "ByType", false));
  cbAutoExportClick();
  cbAutoColors->setChecked(file.ReadBool("Automatic colors", "On", true));
  panCol1->setColour(Colour(file.ReadInteger("Gradient", "Color1", 0)));
  panCol2->setColour(Colour(file.ReadInteger("Gradient", "Color2", 0)));
  ChainsCheckBox->setChecked(file.ReadBool("Filters", "Chains", true));
  SymbolsCheckBox->setChecked(file.ReadBool("Filters", "Symbols", true));
  TextsCheckBox->setChecked(file.ReadBool("Filters", "Texts", true));
  GeoPointsCheckBox->setChecked(file.ReadBool("Filters", "GeoPoints", true));
}

void TDXFExpSettings::SaveIni() {
  ini::TMemIniFile file(iniFile_);
  file.WriteString("Layer", "DXFCaption", edDXFLayer->text().toStdString());
  file.WriteInteger("Chains", "Color", int(ChainsColor));
  file.WriteInteger("Texts", "Color", int(TextsColor));
  file.WriteInteger("Symbols", "Color", int(SymbolsColor));
  file.WriteInteger("Geoset", "Color", int(GeosetColor));
  file.WriteBool("Automatic export", "On", cbAutoExport->isChecked());
  file.WriteBool("Automatic export", "ByType", cbByType->isChecked());
  file.WriteBool("Automatic colors", "On", cbAutoColors->isChecked());
  file.WriteInteger("Gradient", "Color1", int(panCol1->colour()));
  file.WriteInteger("Gradient", "Color2", int(panCol2->colour()));
  file.WriteBool("Filters", "Chains", ChainsCheckBox->isChecked());
  file.WriteBool("Filters", "Symbols", SymbolsCheckBox->isChecked());
  file.WriteBool("Filters", "Texts", TextsCheckBox->isChecked());
  file.WriteBool("Filters", "GeoPoints", GeoPointsCheckBox->isChecked());
  file.UpdateFile();
}

void TDXFExpSettings::PanelClick(ColourPanel* panel) {
  const std::optional<Colour> chosen = ChooseColour(panel->colour());
  if (!chosen) return;
  panel->setColour(*chosen);
  const std::pair<ColourPanel*, Colour TDXFExpSettings::*> members[] = {{panPolyline, &TDXFExpSettings::ChainsColor},
                                                                        {panText, &TDXFExpSettings::TextsColor},
                                                                        {panSymbol, &TDXFExpSettings::SymbolsColor},
                                                                        {panPoint, &TDXFExpSettings::GeosetColor}};
  for (const auto& [owner, member] : members)
    if (owner == panel) this->*member = *chosen;
}

void TDXFExpSettings::cbAutoExportClick() {
  cbByType->setEnabled(cbAutoExport->isChecked());
  GroupBox1->setEnabled(!cbAutoExport->isChecked());
}

void TDXFExpSettings::cbAutoColorsClick() { GroupBox2->setEnabled(cbAutoColors->isChecked()); }

void TDXFExpSettings::ApplyColours() {
  if (!RefTable) return;
  RefTable->AutoColours = cbAutoColors->isChecked();
  RefTable->StartColour = panCol1->colour();
  RefTable->EndColour = panCol2->colour();
}

void TDXFExpSettings::Remember() {
  ApplyColours();
  hide();
  try {
    SaveIni();
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), kCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONERROR);
  }
}

}  // namespace drawlink
