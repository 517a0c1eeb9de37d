// CImportLayers: the run's claim on the map. The header's settlement, coordinate system and zone;
// the layer of each layer block, made current in a redaction of its own over the whole plane; the
// side layers (history, project, auxiliary) and the floor layer; the progress receivers of the
// layers held back while the run writes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/import/import_rules.h"
#include "app/core/import/import_state.h"

class CImportLayers : public CImportState {
public:
  // The file's settlement, zone and the cadastre the run writes, for the caller after the run.
  int FileEkatte() const { return Ekatte; }
  int CoordinateZone() const { return Zone; }
  CSDCadaster* TargetCadastre() const { return TargetCadaster; }
  // The layers of the file's layer blocks, in the order opened.
  std::vector<int> OpenedLayerIds() const { return {OpenedLayers.begin(), OpenedLayers.end()}; }

  // A map without a zone takes the file's; a map in a zone of its own keeps it, told of the file's,
  // whose coordinates come in as they are (the dialog asked before the run).
  void TakeZone();
  // A new map without a coordinate system takes the file's; a map in another system is told, as its
  // next export writes its own over the file's coordinates.
  void TakeCoordinateSystem(int code);

  // Ends the work on the current layer: its redaction applied, its tables closed.
  void CloseLayer();
  // Makes a layer current for a layer block, in a redaction of its own over the whole plane; a
  // redaction of another workstation on the layer refuses it with the layer's error.
  void OpenTargetLayer(TLayer* layer);
  // The five kind objects of the current layer, taken (again) from it.
  void TakeKindObjects();
  void DropKindObjects();
  // A layer written outside the layer blocks (history, project, auxiliary); null, reported, when
  // the document cannot give it.
  TLayer* OpenSideLayer(int lid);
  // The project layer for the engine's own lines; the mappings reach the virtual opener of
  // CSemCommonImport.
  TLayer* OpenProjectLayer() { return OpenKept(ProjectLayer, ProjectCadaster, kProjectCadastreLid); }
  virtual TLayer* OpenHistoryLayer() { return OpenKept(HistoryLayer, HistoryCadaster, kOldCadastreLid); }
  virtual TLayer* OpenAuxiliaryLayer() { return OpenKept(AuxiliaryLayer, AuxiliaryCadaster, kAuxiliaryCadastreLid); }

protected:
  using CImportState::CImportState;

  // The cadastral target layer, made now when the map never used it (EMapDocument leaves), and its
  // cadastre, whose rows the run owns even when the file has no layer block of it.
  void BeginRun();

  void TakeSettlement(int code);
  // The zone digit of the rest of a COORDTYPE ("K3").
  void TakeZoneOf(const std::string& rest);

  // The start and the end of a layer block; `records` is how many the block held.
  void BeginLayerBlock(const std::string& layerName);
  void EndLayerBlock(const std::string& layerName, int records);

  int LidOf(import_rules::LayerBlock block) const;
  void ForgetCurrentLayer();
  // The floor layer for a SHEMI block, written by the mapping's floor callbacks: made, or the one
  // the map holds already (an earlier import's) opened and emptied. Made again over an open one,
  // the layer's folder would be replaced under its open database. It is a temporary layer: what a
  // block leaves there is saved into the block's floor record, so it goes with the document, or at
  // the next open when the program was killed.
  void OpenFloorLayer();
  TLayer* OpenKept(TLayer*& layer, CSDCadaster*& cadastre, int lid);
  void TakePulses(TLayer& layer);
  void GivePulsesBack(TLayer& layer);

  // The largest property ID of a database before the run wrote it, taken when the run first opens it.
  void NoteRowsBeforeRun(CSDCadaster* cadastre);
  static std::int32_t LargestImotId(CSDCadaster& cadastre);
  // In the order opened, so that the warnings come in the order of the databases.
  std::vector<std::pair<CSDCadaster*, std::int32_t>> RowsBeforeRun;
};
