// CImportRegisterRows: the register row of each contour the run places. A cadastral contour makes
// its property row, a regulation contour its row of the plan, a forest contour a placeholder
// sub-compartment, a floor-scheme contour links its self-contained object; each is entered in the
// lookups by which the format's tables find it. A contour the map holds already (the same file
// again) is entered with the map's row, for the tables to rewrite, and the new polygon goes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/core/import/import_primitives.h"
#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/regulation/regulation_records.h"

class CImportRegisterRows : public CImportPrimitives {
public:
  // The entries of the contour lookups; null where the run made none.
  const TImotLookupData* PropertyOfNumber(std::int64_t number) { return Found(ImotByNumber, number); }
  const TImotLookupData* HistoryPropertyOfNumber(std::int64_t number) { return Found(HistImotByNumber, number); }
  const TImotLookupData* SubCompartmentOfNumber(std::int64_t number) { return Found(PodotdelByNumber, number); }
  const TImotLookupData* PropertyOfIdent(const std::string& ident) { return Found(ImotByIdent, ident); }
  const TImotLookupData* RegulationContourOfIdent(const std::string& ident) { return Found(RegConturByIdent, ident); }
  const TImotLookupData* SubCompartmentOfIdent(const std::string& ident) { return Found(PodotdelByIdent, ident); }

protected:
  using CImportPrimitives::CImportPrimitives;

  // A contour of the file by number or by identifier: its polygons (by the kinds of the pre-pass
  // onto the current, history and project layers) and its row.
  void PlaceContour(int type, std::int64_t number, double x, double y, const int* lines, int lineCount,
                    const std::string& layerName);
  void PlaceContour(int type, const std::string& ident, double x, double y, const int* lines, int lineCount,
                    const std::string& layerName);

  void NumberSemantic(int type, std::int64_t number, const std::string& layerName, int info, CSDCadaster* cadastre,
                      NumberLookup& lookup);
  void IdentSemantic(int type, const std::string& ident, const std::string& layerName, int info);
  // A floor-scheme polygon is the self-contained object its identifier numbers.
  void LinkApartment(const std::string& ident, const TSDImotCommonData& record, int info);

  static TSDImotCommonData PropertyRecord(int ekatte, int district, int property, int building, int object, int type);
  static CSDCadaster& Required(CSDCadaster* cadastre);

  // The placeholders belong to the map: a run numbers them on from the largest the forestry
  // database holds, so that the same file gives the same rows in any new map, and a second
  // import never meets one of the first.
  std::int32_t AddPlaceholderSubCompartment(int info);
  // A forest contour whose marker meets another polygon of the layer that has a sub-compartment (its
  // marker there, or its formed outline around the point) is that sub-compartment, which the map
  // holds already (the same file again; its lines, met again, have freed it): the identifier is
  // entered with its row, for the file's PODOTDELI row to rewrite, and the key violation of the
  // forestry table raised, so that the new polygon goes.
  void RefuseHeldSubCompartment(const std::string& ident, TUPoint at, int info);

  // (The two templates are made for the run's lookups in the unit of the rows only.)
  // The property row of a cadastral contour, entered in the lookup. A number the map holds already
  // (the same file again) is entered with the row and polygon the map has, for the file's tables to
  // rewrite, and the key violation goes on: the new polygon goes and the user is told once.
  template <class Lookup, class Key>
  void AddContourImot(CSDCadaster& cadastre, const TSDImotCommonData& record, int info, Lookup& lookup, const Key& key);
  // The largest ID of the property rows a database held before the run's first contour in it: a
  // row above it is the run's own.
  std::int32_t HeldImotsUpTo(CSDCadaster& cadastre);
  std::map<const CSDCadaster*, std::int32_t> ImotsBeforeRun;
  // The rows from before the run that a contour of the run met again, by database.
  std::map<CSDCadaster*, std::set<std::int32_t>> MetImots;

  // The row of a regulation contour, entered in the lookup. The map holds the contour already (the
  // same file again): its row is the one the file's REGCONTURI row rewrites, and the key violation
  // goes on, so that the new polygon goes.
  template <class Lookup, class Key>
  void AddContourOfPlan(TSDRegConturiData contour, int info, Lookup& lookup, const Key& key);
  std::int32_t AddRegulationContour(TSDRegConturiData record, int info);
};
