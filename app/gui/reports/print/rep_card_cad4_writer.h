// CRepKarCad4Writer: the benchmark card as a CAD4 file: the header of the card's window and one
// layer "CADASTER" with the points, lines, signs and texts of the card layer, coordinates relative
// to the window's corner rounded down to ten metres, every text in MIK. The points carry the
// register rows the card kept for them.
#pragma once

#include <string>
#include <unordered_map>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "formatbank/cad4_writer.h"
#include "utils/calendar.h"
#include "utils/coordinates.h"

class CMapDocument;

class CRepKarCad4Writer : public formatbank::TCAD4Writer {
public:
  static constexpr const char* kLayerName = "CADASTER";

  CRepKarCad4Writer(const std::string& fileName, TProgressMngrBase* progress, int cardLID, CMapDocument* document);

  // Raises with the message when the card layer is hidden or closed; nothing is written then.
  void WriteCard(TUWindow window, const std::unordered_map<int, TSDGeosetData>& records);
  void WriteCardLayer(TUWindow window, const std::string& layerName,
                      const std::unordered_map<int, TSDGeosetData>& records);

  // The moment of the export: the header's date, and the limit of the death dates.
  TDateTime Now;
  int RefX = 0, RefY = 0;

private:
  formatbank::TDateTime Death(TDateTime death) const;

  int CardLID;
  CMapDocument* Document;
  TProgressMngrBase* progress_;
};
