// CRGOExport: the visibility of the geodetic points of one cadastre layer into an RGO file. Every
// point inside the window (widened by 20 on each side) that still sees live points becomes a
// station line followed by one line per visible point, each named by its register number and
// class. The file is written whole or not at all: a failure or a stop leaves no file.
#pragma once

#include <optional>
#include <string>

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
  // The register number of the point, reported and none when it has no row or no whole number.
  std::optional<int> NumberOf(CSDGeosets& register_, int info);
  void Report(const std::string& text);
  // The file, removed again when its write failed.
  void Save();

  std::string file_;
  CMapDocument* document_;
  TLayer* layer_;
  bool useFilters_;
  formatbank::TErrorMngrBase2* errors_;
};
