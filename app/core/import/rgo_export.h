// CRGOExport: the visibility of the geodetic points of one cadastre layer into an RGO file. Every
// point inside the window (widened by 20 on each side) that still sees live points becomes a
// station line followed by one line per visible point, each named by its register number and
// class. The file is saved whole over the old one or not at all: a failure or a stop leaves the old
// file as it was, or none.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "formatbank/base_rgo_writer.h"
#include "formatbank/error_mngr_base.h"
#include "utils/coordinates.h"

class CMapDocument;
class CSDGeosets;
class TLayer;
class TProgressMngrBase;

class CRGOExport : public formatbank::TBaseRGOWriter {
public:
  static constexpr double kWindowMargin = 20;
  static constexpr const char* kCaption = "Извеждане на RGO файл...";

  CRGOExport(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
             CMapDocument* document, TLayer* layer, bool useFilters);

  // Writes the file; a null window is the whole map. False when the user stopped the walk.
  // Exception for a layer that is none or no cadastre layer and for a failure on the way.
  bool Execute(const TUWindow* window);

private:
  bool WriteStations(CSDGeosets& register_, const TUWindow& window);
  // The register number of the point of the class, none when the file cannot name it so that the
  // import finds it again: no register row, a number that is no whole number or does not read
  // back as itself, a class without a code. Each point left out is reported once; so is a second
  // point of the same number and class, which the import cannot tell from the first.
  std::optional<int> NumberOf(CSDGeosets& register_, int info, int type);
  void Report(const std::string& text);
  void ReportOnce(int info, const std::string& text);
  CMapDocument* document_;
  TLayer* layer_;
  bool useFilters_;
  formatbank::TErrorMngrBase2* errors_;
  std::set<int> reported_;                    // the points said not to be written
  std::map<std::pair<int, int>, int> named_;  // the point written under each number and class
};
