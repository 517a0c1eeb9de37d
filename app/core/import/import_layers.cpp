// The layers an import run writes, and its header.
#include "app/core/import/import_layers.h"

#include <algorithm>
#include <iterator>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "formatbank/error_mngr_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "platform/db/query.h"
#include "utils/exception.h"
#include "utils/missing_values.h"

// Decides what a run writes into and keeps it open while the records arrive. BeginRun takes the
// cadastre and the map's settlement code, the header values are then weighed against the map's
// own, and each supported layer block makes one layer current. CurrentLayer, the kind objects
// taken from it and MaxUserIndex are shared with the code that places records, and
// ForgetCurrentLayer resets them together. Side layers are opened on demand beside the current one
// and leave that state alone. Every layer opened here for writing is handed to Run before its
// first change.
void CImportLayers::BeginRun() {
  Document->GetLayer(CadLayerId, true);
  TargetCadaster = CadastreOf(CadLayerId);
  // The tables of a file may come without a layer block of the target layer.
  Run.Own(TargetCadaster);
  Ekatte = Document->EKNM;
  NoteRowsBeforeRun(TargetCadaster);
}

void CImportLayers::TakeSettlement(int code) {
  // A missing code leaves the settlement that BeginRun took from the document.
  if (code != kMissingInt) Ekatte = code;
}

void CImportLayers::TakeZoneOf(const std::string& rest) {
  if (rest.size() <= 1) return;
  const char digit = rest[1];
  // For "K3" the character '3' gives 3. A rest of one character has returned above with Zone
  // untouched, while "KX" stores kZoneOfUnreadable and still goes on to TakeZone.
  Zone = digit >= '0' && digit <= '9' ? digit - '0' : kZoneOfUnreadable;
  TakeZone();
}

void CImportLayers::TakeZone() {
  const int own = Document->Zona;
  if (own == Zone) return;
  // Zero means the map has no zone yet. With 5 in the map and 3 in the file, the warning is given
  // and SetZona is not reached.
  if (own != 0) {
    GraphError(CadLayerId,
               "Зоната на файла (K" + std::to_string(Zone) + ") е различна от зоната на картата (K" +
                   std::to_string(own) + "); картата запазва своята зона, координатите са внесени без преобразуване",
               kWarningSeverity);
    return;
  }
  try {
    Document->SetZona(Zone);
  } catch (const Exception&) {
    return;  // a zone the document refuses leaves the map without one
  }
  if (!NewMapMode)
    GraphError(CadLayerId, "Картата приема зоната на файла (K" + std::to_string(Zone) + ")", kWarningSeverity);
}

void CImportLayers::TakeCoordinateSystem(int code) {
  if (code == kMissingInt) return;
  const std::string file = std::to_string(code);
  // A reference, so the assignment below writes straight into the document's attributes.
  std::string& own = Document->UserAttributes[CMapDocAttributes::kCoordinateSystemAttribute];
  // Blanks and tabs alone count as no coordinate system, as does an empty attribute.
  if (NewMapMode && own.find_first_not_of(" \t") == std::string::npos) {
    own = file;
    return;
  }
  if (const std::string map = Document->CoordinateSystem(); file != map)
    GraphError(CadLayerId,
               "Координатната система на файла (COORDTYPE " + file + ") е различна от тази на картата (" + map + ")",
               kWarningSeverity);
}

void CImportLayers::BeginLayerBlock(const std::string& layerName) {
  using import_rules::LayerBlock;
  const LayerBlock block = import_rules::BlockOf(layerName);
  if (block == LayerBlock::Other) {
    // With no current layer the Place methods return at their first test, so the records of an
    // unsupported block are passed over.
    ForgetCurrentLayer();
    // Said at the block's end, and only when it held records: an empty block drops nothing.
    UnsupportedBlockAt = {ReaderLine(), ReaderColumn()};
    return;
  }
  const int lid = LidOf(block);
  try {
    if (block == LayerBlock::Shemi) {
      OpenFloorLayer();
    } else {
      OpenTargetLayer(Document->GetLayer(lid, true));
      CSDBase* semantic = SemanticOf(lid);
      if (semantic) semantic->ImportMode = true;
      if (block == LayerBlock::Regplan) Regulacia = Document->RegisterOf<CSDRegulacia>(lid);
      if (block == LayerBlock::Leso) Leso = Document->RegisterOf<CSDLeso>(lid);
      // The bare subscripts make an empty list for the layer where there is none; a list filled by
      // an earlier block of the same layer is kept.
      PolygonLabelLists[lid];
      PointLabelLists[lid];
      Run.Show(lid);
    }
    if (CurrentLayer) TakePulses(*CurrentLayer);
  } catch (const EMapDocument& e) {
    // OpenTargetLayer sets CurrentLayer before it begins the redaction, so a layer whose redaction
    // was refused is still found here, its tables closed and DirectWrite put back to 0.
    CloseLayer();
    GraphError(lid, kLayerAccessError + e.Message(), kErrorSeverity);
  }
}

void CImportLayers::EndLayerBlock(const std::string& layerName, int records) {
  using import_rules::LayerBlock;
  const LayerBlock block = import_rules::BlockOf(layerName);
  if (block == LayerBlock::Other) {
    Run.ThrowIfBroken();
    // UnsupportedBlockAt still holds the place where the block began, so the message points there
    // and not to where the reader stands now.
    if (records > 0 && Errors)
      Errors->AddGraphError(UnsupportedBlockAt.first, UnsupportedBlockAt.second, kNoLayer,
                            "Слой " + layerName + " не се поддържа от програмата", kErrorSeverity);
    return;
  }
  if (block == LayerBlock::Shemi) {
    Document->SetCurrentLayer(CadLayerId, true);
    return;
  }
  // Switched off first, so that CloseLayer applies the redaction with ImportMode already false.
  if (CSDBase* semantic = SemanticOf(LidOf(block))) semantic->ImportMode = false;
  CloseLayer();
}

void CImportLayers::CloseLayer() {
  // Lets EndLayerBlock follow a BeginLayerBlock that failed: the handler there has closed the
  // layer, and this second call does nothing.
  if (!CurrentLayer) return;
  if (CurrentLayer->Get_InRedaction()) CurrentLayer->ApplyRedaction();
  CurrentLayer->ClosePrimTables();
  CurrentLayer->DirectWrite = 0;
  // Comes last, because the steps above still need CurrentLayer.
  ForgetCurrentLayer();
}

void CImportLayers::OpenTargetLayer(TLayer* layer) {
  Run.Take(*layer, SemanticOf(layer->LID));
  CurrentLayer = layer;
  OpenedLayers.Add(layer->LID);
  layer->DirectWrite = 1;
  layer->BeginRedaction(kTargetQuad, kImportRedaction);
  TakeKindObjects();
  TMap::GetMaxUOIndexes(layer, MaxUserIndex);
}

void CImportLayers::TakeKindObjects() {
  CurrentChains = CurrentLayer->Get_CH();
  CurrentPolygons = CurrentLayer->Get_PG();
  CurrentSymbols = static_cast<TPrimitiveSB*>(CurrentLayer->Get_Prim(prim_kind::Symbol));
  CurrentTexts = static_cast<TPrimitiveTX*>(CurrentLayer->Get_Prim(prim_kind::Text));
  CurrentPoints = static_cast<TPrimitiveGS*>(CurrentLayer->Get_Prim(prim_kind::GeoPoint));
  // Dropped whenever the points object is taken or let go, so that nothing remembered for one
  // layer's points is applied to another's.
  PointCoincidence.Drop();
}

void CImportLayers::DropKindObjects() {
  CurrentChains = nullptr;
  CurrentTexts = nullptr;
  CurrentPoints = nullptr;
  PointCoincidence.Drop();
  CurrentSymbols = nullptr;
  CurrentPolygons = nullptr;
}

TLayer* CImportLayers::OpenSideLayer(int lid) {
  TLayer* layer = nullptr;
  try {
    layer = Document->GetLayer(lid, true);
    if (layer) {
      Run.Take(*layer, SemanticOf(lid));
      layer->DirectWrite = 1;
      layer->BeginRedaction(kSideQuad, kImportRedaction);
      Run.Show(lid);
    }
  } catch (const EMapDocument& e) {
    GraphError(lid, kLayerAccessError + e.Message(), kErrorSeverity);
    // OpenKept stores this null, so the next record meant for the layer tries to open it again and
    // reports again if that fails.
    return nullptr;
  }
  return layer;
}

int CImportLayers::LidOf(import_rules::LayerBlock block) const {
  switch (block) {
    case import_rules::LayerBlock::Regplan: return kRegulationLid;
    case import_rules::LayerBlock::Leso: return kForestryLid;
    case import_rules::LayerBlock::Shemi: return kFloorLayerId;
    default: return CadLayerId;
  }
}

void CImportLayers::ForgetCurrentLayer() {
  CurrentLayer = nullptr;
  DropKindObjects();
  // With the maxima at 0, CheckedUserIndex turns every positive code into 0 until another layer's
  // maxima are read.
  std::fill(std::begin(MaxUserIndex), std::end(MaxUserIndex), 0);
}

void CImportLayers::OpenFloorLayer() {
  TLayer* layer = Map->GetLayer(kFloorLayerId);
  if (!layer) {
    const int row = GetLayerKindIndex(CadLayerId);
    const std::string folder =
        std::string(row >= 0 ? LayerKindTable[static_cast<std::size_t>(row)].folder : "") + kFloorFolder;
    layer = Document->CreateLayer(kFloorLayerName, folder, kFloorLayerId, kFloorTemplate, nullptr, nullptr, true, true);
  }
  CurrentLayer = layer;
  if (!layer) return;
  Run.Take(*layer, nullptr);
  // A block's records are its own: nothing another block or an editor left stays in the scheme.
  layer->ClearLayer();
  layer->ClosePrimTables();
  TMap::GetMaxUOIndexes(layer, MaxUserIndex);
}

TLayer* CImportLayers::OpenKept(TLayer*& layer, CSDCadaster*& cadastre, int lid) {
  if (!layer) layer = OpenSideLayer(lid);
  cadastre = CadastreOf(lid);
  // May run at each call, as NoteRowsBeforeRun ignores a cadastre it has noted already.
  if (layer) NoteRowsBeforeRun(cadastre);
  return layer;
}

void CImportLayers::TakePulses(TLayer& layer) {
  TPulseReceiver* previous = layer.SetPulseHandle(nullptr);
  // emplace keeps the first entry. When a second block opens the same layer, its handle is already
  // null, and storing that would lose the receiver to be given back.
  SavedPulseHandles.emplace(layer.LID, previous);
}

void CImportLayers::GivePulsesBack(TLayer& layer) {
  if (const auto it = SavedPulseHandles.find(layer.LID); it != SavedPulseHandles.end())
    layer.SetPulseHandle(it->second);
}

void CImportLayers::NoteRowsBeforeRun(CSDCadaster* cadastre) {
  if (!cadastre) return;
  // The first note must stand: a later MAX(ID) could include rows the run itself has added.
  for (const auto& [held, heldUpTo] : RowsBeforeRun)
    if (held == cadastre) return;
  RowsBeforeRun.emplace_back(cadastre, LargestImotId(*cadastre));
}

std::int32_t CImportLayers::LargestImotId(CSDCadaster& cadastre) {
  db::Query largest(cadastre.Database, "SELECT MAX(ID) FROM IMOTI");
  largest.open();
  // MAX over an empty table still returns one row, holding NULL, which becomes 0. IDs 3, 8 and 15
  // give 15.
  return largest.first() && !largest.field(0).isNull() ? static_cast<std::int32_t>(largest.field(0).asInt()) : 0;
}
