// CCAD4Export: the export of a map into one CAD4 file. Execute writes the header, the graphic
// blocks CADASTER, REGPLAN and LESO (of a window, of the whole map or of a map view's selection),
// the floor schemes as the layer SHEMI, the frame of the register tables and the forest
// sub-compartments. A run that fails or is stopped leaves no file, and a file that was there
// before stays as it was; a run that ends well is saved when the object is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/export/common_export.h"
#include "formatbank/cad4_writer.h"
#include "layerstore/day_number.h"

class PrimitiveStream;

extern template class CCommonExport<formatbank::TCAD4Writer>;

class CCAD4Export : public CCommonExport<formatbank::TCAD4Writer> {
public:
  static constexpr const char* kCaption = "Извеждане на CAD4 файл...";
  static constexpr const char* kProgramName = "Тарвик 2004";
  static constexpr const char* kFirmAttribute = "Фирма";
  // The blocks are searched this far beyond the window.
  static constexpr double kWindowMargin = 20;

  CCAD4Export(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
              CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows, bool visFilter,
              const CSelectedPrims* selection, ExportClock clock = day_number::Now);

  // The whole file, of the window or (none) of the whole map; raises on a failure or a stop.
  void Execute(const TUWindow* window);

  // The output settings of a cadastre layer in the table pass; null for a layer not written.
  const LayerExportFlags* GetLayerFlags(int lid) const;
  void ExportFloorSchemes(int lid);
  void ExportTables(int lid);
  void ExportPodotdeli(int lid);

  LayerExportFlags DefaultLayerFlags{1, kNormalOutput};
  const CSelectedPrims* Selection;
  // The shift of each table layer's document and order ids, by the ordinal of the layer.
  std::vector<std::int32_t> DocOffsets, OrderOffsets;

private:
  void Run(const TUWindow* window);
  void WriteHeader(bool part);
  void Block(const std::string& name, const TUWindow& window, bool announced);
  // Calls take(lid, ordinal, flags, cadastre) for each cadastre layer whose rows the tables write.
  template <class Take>
  void ForEachTableLayer(Take take);
  // The records of one floor scheme, chains, symbols and texts first, then its apartments.
  void WriteFloor(CSDCadaster& cadastre, PrimitiveStream& stream, TDateTime now);
};
