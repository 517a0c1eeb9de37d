/*
 * Reads the import options off a form's controls and prepares a new map from the header of an
 * exchange file. Attach must run before Lid, RunFilters or Apply, which read the controls it
 * finds. NewDocumentFromHeader has CloseMapForImport close the current map, makes a document and
 * fills in its attributes, with ProposedZone as the fallback when the header names no zone.
 */
#include "app/gui/import/import_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/import/import_formats.h"
#include "formatbank/cad_zem_header.h"
#include "shapecore/nomenclature.h"
#include "utils/mik.h"
#include "utils/missing_values.h"

namespace {

// The target layers in the order of the list, so the first is the one preselected. Each is also an
// index into LayerKindTable.
constexpr int kTargetLids[] = {kCadastreLid, kOldCadastreLid, kProjectCadastreLid, kAuxiliaryCadastreLid};

// A control of the form by its object name; the form is the program's own, so one missing is a
// fault of the program.
template <typename Control>
Control* FormControl(QWidget& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (!control) throw std::logic_error(std::string("the import form has no control ") + name);
  return control;
}

// The key's position among the names is its position in UserAttributes. The result is a reference,
// so that the caller can assign to it. A key that is not found yields the first attribute, so the
// keys passed must match the names exactly.
std::string& UserAttribute(CMapDocument& document, const std::string& key) {
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (key == names[i]) return document.UserAttributes[i];
  return document.UserAttributes[0];
}

}  // namespace

void ImportOptionBoxes::Attach(QWidget& form) {
  cbCadLayer = FormControl<QComboBox>(form, "cbCadLayer");
  cbIntersect = FormControl<QCheckBox>(form, "cbIntersect");
  cbFormConturs = FormControl<QCheckBox>(form, "cbFormConturs");
  cbRotate = FormControl<QCheckBox>(form, "cbRotate");
  cbDoubleLines = FormControl<QCheckBox>(form, "cbDoubleLines");
  cbFilters = FormControl<QCheckBox>(form, "cbFilters");
  btnFilters = FormControl<QPushButton>(form, "btnFilters");
  // The layer's number travels as the item's data, and Lid reads it from there, so the order of
  // the list can change freely.
  for (const int lid : kTargetLids) cbCadLayer->addItem(QString::fromUtf8(LayerKindTable[lid].name), lid);
  cbCadLayer->setCurrentIndex(0);
  // Only a change of the box reaches the button; its first state is the one the form gives it.
  QObject::connect(cbFilters, &QCheckBox::toggled, btnFilters, &QPushButton::setEnabled);
}

int ImportOptionBoxes::Lid() const { return cbCadLayer->currentData().toInt(); }

TImportFilters ImportOptionBoxes::RunFilters(const TImportFilters& edited) const {
  return cbFilters->isChecked() ? edited : TImportFilters{};
}

void ImportOptionBoxes::Apply(ImportArgs& args) const {
  args.intersect = cbIntersect->isChecked();
  args.rotate = cbRotate->isChecked();
  args.doubleLines = cbDoubleLines->isChecked();
  args.formContours = cbFormConturs->isChecked();
}

int ProposedZone(const formatbank::TCadZemHeader& header, const CConfig& config) {
  const bool hasWindow = header.WindowX1 != kMissingReal && header.WindowX2 != kMissingReal &&
                         header.WindowY1 != kMissingReal && header.WindowY2 != kMissingReal;
  // The middle of Y goes first: a window of Y 200 to 400 and X 100 to 300 asks for the zone at
  // (300, 200). The zone is used only when Calc_Zona returns true.
  int zone = 0;
  // The zone's rectangles are given in the geodetic axes: X north, the map's y.
  if (hasWindow && Calc_Zona((header.WindowY1 + header.WindowY2) / 2, (header.WindowX1 + header.WindowX2) / 2, &zone))
    return zone;
  return config.Maps.empty() ? 0 : config.Maps.back()->Zona;
}

bool CloseMapForImport(CDocManager& documents) {
  // StopPainting stands first, so it is called whether or not a command is active.
  const bool force = documents.StopPainting() && !documents.IsCommandActive();
  // Asked before anything is closed, so a refusal leaves the map as it was.
  if (force && documents.Document && !documents.Document->EndRedactionBeforeClose()) return false;
  return documents.CloseDocument(force);
}

CMapDocument* NewDocumentFromHeader(CDocManager& documents, const formatbank::TCadZemHeader& header) {
  // Past this line the former map is closed, also when NewDocument then throws and null is
  // returned.
  if (!CloseMapForImport(documents)) return nullptr;
  CMapDocument* made = nullptr;
  try {
    made = documents.NewDocument();
  } catch (const EMapDocument& e) {
    ShowErrorBox(e, 1);
    return nullptr;
  }
  CMapDocument& document = *made;
  // The header is const and MikToWin converts in place, so the name and the firm are converted in
  // copies.
  std::string name = header.Name;
  MikToWin(name);
  std::string firm = header.Firm;
  MikToWin(firm);
  document.Name = name;
  document.EKNM = header.Eknm == kMissingInt ? 0 : header.Eknm;
  // A missing code becomes an empty attribute instead of the digits of the missing-value marker.
  const auto number = [](int value) { return value == kMissingInt ? std::string() : std::to_string(value); };
  UserAttribute(document, "Фирма") = firm;
  UserAttribute(document, "КодОбласт") = number(header.EknmO);
  UserAttribute(document, "КодОбщина") = number(header.EknmB);
  UserAttribute(document, "Коорд.Система") = header.CoordType;
  // The zone COORDTYPE names, else the one the window's place or the last map suggests.
  document.Zona = header.Zone != 0 ? header.Zone : ProposedZone(header, document.Configuration());
  return made;
}

std::string UnexpectedFailure(int line, int column, const char* what) {
  char text[1024];
  // A longer text is cut to 1023 bytes and stays terminated; a null what prints as nothing.
  std::snprintf(text, sizeof text, "Неочаквана грешка при импорт на ред %u, позиция %u: %s",
                static_cast<unsigned>(line), static_cast<unsigned>(column), what ? what : "");
  return text;
}

std::string WithoutFolder(const std::string& file) { return std::filesystem::path(file).filename().string(); }
