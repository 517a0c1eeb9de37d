// The blocks that the Word sketches of a property share over a cadastre database: a property's
// number and address, its land data, its owners by the current-right test, the walk of its
// neighbours along its outline and the buildings standing on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "utils/calendar.h"

class CMapDocument;
class CSDCadaster;
class CSDReportServices;
class TWTBookmark;
class TWTReport;
struct TSDImotCommonData;
struct TSDPersonData;

// "%.15g" and "%.1f" with a point.
std::string Shortest(double value);
std::string OneDecimal(double value);
// A date, empty for day 0 (no date); a number, empty when it is below 1.
std::string DateOrEmpty(double date);
std::string PositiveOrEmpty(int value);
// "Номер на имот" texts as " %.5d" of the EKATTE code.
std::string EkatteText(int eknm);
// Coordinates and accuracies on the reports: "%.3f".
std::string ThreeDecimals(double value);
// The cadastre classifier's text of the code; empty for none (0), the code itself where the
// classifier lacks it, so that a value the register holds is never printed blank.
std::string ClfTextOrCode(int type, int code);
// The cadastre database of the current layer; EMapDocument when it has none.
CSDCadaster& CurrentCadastre(CMapDocument& document);

// How an owners block is written: its bookmark, the prefix of the bookmarks of a row, and what
// the row holds.
struct TOwnerBlock {
  const char* Block = "Persons";
  const char* Prefix = "";
  bool OnlyOwnership = false;  // ownership rights only
  bool Documents = true;       // the registration document's bookmarks
  bool StrictDocType = false;  // an invalid document kind ends the filling
  bool IssuerPrefix = true;    // the issuer's prefix before its name
};

class TSketchBlocks {
public:
  TSketchBlocks(TWTReport& report, CMapDocument& document, CSDCadaster& cadastre, CSDReportServices& services,
                TDateTime now)
      : report_(report), document_(document), cadastre_(cadastre), services_(services), now_(now) {}

  // The ID of the property linked to the polygon; Exception naming the polygon when there is none.
  std::int32_t PropertyOf(int info);
  // "<prefix>ImotNomer", the four parts and "<prefix>ImotAdres".
  void Number(const TSDImotCommonData& common, const std::string& prefix);
  // Empty texts for a property that is not a land property.
  void LandData(std::int32_t id);
  // Every row whose right holds at now, in the block employed in place; an empty text in its
  // bookmark when no row holds.
  void Owners(TWTBookmark& block, std::int32_t id, const TOwnerBlock& kind);
  // The block "<name>" with its end marker over the neighbours of the polygon `info` of the
  // current layer: a row for each chain without a polygon beyond it ("SusedGranica", and the block
  // `neighbourOnly` of the row empty), one for each neighbouring polygon however many chains it
  // shares, written by `row`.
  void Neighbours(TWTBookmark& block, const std::string& name, int info, const std::function<void(int)>& row,
                  const std::string& neighbourOnly);
  // The row of a neighbouring property with its owners (an empty block without any); with what it
  // has when it has no row.
  void PropertyNeighbour(int info, TWTBookmark& persons);
  // The buildings on the land property, in place; an empty text when there is none.
  void Buildings(TWTBookmark& block, std::int32_t id);

  std::string Address(const TSDImotCommonData& common);
  CSDCadaster& Cadastre() { return cadastre_; }

private:
  bool Current(double end, double registered) const;
  std::string PersonAddress(const TSDPersonData& person);
  std::string Issuer(std::int32_t id, bool prefix);

  TWTReport& report_;
  CMapDocument& document_;
  CSDCadaster& cadastre_;
  CSDReportServices& services_;
  TDateTime now_;
};

// Classifier types of the cadastre the sketches show.
enum SketchClf : int {
  kClfVidT = 1,
  kClfNtp = 2,
  kClfConstr = 5,
  kClfFunc = 6,
  kClfPrednaz = 7,
  kClfDocKind = 8,
  kClfSubtype = 10,
  kClfPravoType = 11,
  kClfNtp14 = 13,
  kClfVidT14 = 14,
  kClfFunc14 = 15,
};
