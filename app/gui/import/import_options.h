// What the import dialog and the batch import share: the target layer and the options of a run
// with the filter switch, the attributes a new map takes from a file's header, and the text of a
// failure while a file is read.
#pragma once

#include <string>

#include "app/core/import/import_filters.h"

class CConfig;
class CDocManager;
class CMapDocument;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;
struct ImportArgs;
namespace formatbank {
class TCadZemHeader;
}

// The options' controls of a dialog's form, found by their object names.
struct ImportOptionBoxes {
  // Takes the form's controls, fills the layer list (on its first item) and lets "Филтри" enable
  // its button.
  void Attach(QWidget& form);
  int Lid() const;
  // The run's filter: every flag true, or the edited record when "Филтри" is checked.
  TImportFilters RunFilters(const TImportFilters& edited) const;
  // The options into the importer's arguments.
  void Apply(ImportArgs& args) const;

  QComboBox* cbCadLayer = nullptr;
  QCheckBox* cbIntersect = nullptr;
  QCheckBox* cbFormConturs = nullptr;
  QCheckBox* cbRotate = nullptr;
  QCheckBox* cbDoubleLines = nullptr;
  QCheckBox* cbFilters = nullptr;
  QPushButton* btnFilters = nullptr;
};

// The zone proposed for a map made from an exchange file: the zone of the middle of the header's
// window, else the zone of the map the configuration knows last (the surveyor's own region), else 0.
int ProposedZone(const formatbank::TCadZemHeader& header, const CConfig& config);
// Closes the current map for an import. Pressed among the events of a view's paint, the import runs
// with the paint still on the stack below it: the view cannot close before the run returns, so its
// close is forced (its window goes once the paint unwinds), after the question of an open redaction
// the forced close would pass over. A view with a command going still refuses. False when the map
// stays.
bool CloseMapForImport(CDocManager& documents);
// A new, empty document in place of the current one, with the name, EKATTE (0 when the header has
// none), firm and the codes of the region and municipality of the header and the proposed zone;
// null when the current one stays or the new one cannot be made (told).
CMapDocument* NewDocumentFromHeader(CDocManager& documents, const formatbank::TCadZemHeader& header);
// "Неочаквана грешка при импорт на ред %u, позиция %u: %s".
std::string UnexpectedFailure(int line, int column, const char* what);
std::string WithoutFolder(const std::string& file);
