#include "app/core/export/cad4_export.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

#include "app/core/base/helpers/text_alignment.h"
#include "app/core/exchange/column_maps.h"
#include "app/core/export/cad4_table_pass.h"
#include "app/core/export/cad4_values.h"
#include "app/core/export/mapped_row.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "formatbank/cad4_tables.h"
#include "layerstore/map.h"
#include "platform/db/blob_stream.h"
#include "platform/db/query.h"
#include "utils/mik.h"
#include "utils/trimmed.h"

namespace {

constexpr double kCad4Version = 4.0;
constexpr const char* kHeightSystem = "Балтийска";
constexpr int kFloorSchemeLids[] = {0, 1, 2};

// The largest ID of a register, the last of its primary index; 0 for an empty one or a database
// not open.
std::int32_t LargestId(CSDBase& sd, CSDCadBase& table) {
  if (!sd.Database) return 0;
  db::Table& rows = table_fields::KeyedTable(table);
  return rows.last() ? table_fields::RowId(rows) : 0;
}

// A whole decimal number, else `otherwise`.
std::int32_t NumberOr(const std::string& text, std::int32_t otherwise) {
  const std::string_view digits = trimmed(text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value : otherwise;
}

// A register's floor schemes; a register whose schemes cannot be read would give an empty layer
// that passes for a whole one.
std::unique_ptr<db::Query> FloorSchemesOrFail(std::unique_ptr<db::Query> rows) {
  if (!rows) throw std::runtime_error("Етажните схеми на слоя не могат да бъдат прочетени: файлът не е изведен.");
  return rows;
}

// Whether a floor scheme's stream holds a record; the stream is left at its start.
bool HoldsRecords(PrimitiveStream& stream) {
  CLayerStreamer probe({}, {});
  const bool any = probe.ReadFirst(&stream);
  stream.Seek(0);
  return any;
}

}  // namespace

CCAD4Export::CCAD4Export(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
                         CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows,
                         bool visFilter, const CSelectedPrims* selection, ExportClock clock)
    : CCommonExport(file, progress, errors, flags, document, targetLid, rotateArrows, visFilter, std::move(clock)),
      Selection(selection) {}

void CCAD4Export::Execute(const TUWindow* window) {
  try {
    Run(window);
  } catch (...) {
    // Half a file is never left to be taken for a whole one.
    Discard();
    throw;
  }
}

void CCAD4Export::Run(const TUWindow* window) {
  if (Progress) Progress->SetCaption(kCaption);
  WriteHeader(window != nullptr);
  TUWindow blocks = window ? *window : Document->Map.Get_Extent();
  WindowMode = window != nullptr || Selection != nullptr;
  blocks = {blocks.XMin - kWindowMargin, blocks.YMin - kWindowMargin, blocks.XMax + kWindowMargin,
            blocks.YMax + kWindowMargin};
  Block("CADASTER", blocks, true);
  Block("REGPLAN", blocks, true);
  Block("LESO", blocks, false);
  ExportFloorSchemes(TargetLID);
  ExportTables(TargetLID);
  const TLayerItem* forestry = Document->Map.GetLayerItem(kForestryLid);
  if (forestry && forestry->Layer()) ExportPodotdeli(kForestryLid);
  ReportFieldLosses();
}

void CCAD4Export::WriteHeader(bool part) {
  StartHEADER();
  PutVERSION(kCad4Version);
  PutEKATTE(Document->EKNM);
  PutNAME(HeaderText(Document->Name, "NAME"));
  PutPROGRAM(WinToMik(kProgramName));
  PutDATE(cad4_values::FileDate(Now()));
  PutFIRM(HeaderText(plain_tables::FirmOf(*Document), "FIRM"));
  PutREFERENCE(OriginX, OriginY);
  PutWINDOW(0, 0, static_cast<std::int32_t>(MapExtent.XMax - OriginX + 3),
            static_cast<std::int32_t>(MapExtent.YMax - OriginY + 3));
  PutCOORDTYPE(Document->CoordinateSystemCode(), WinToMik(kHeightSystem),
               Document->Zona ? WinToMik("K" + std::to_string(Document->Zona)) : std::string());
  PutCONTENTS(part ? "PART" : "ALLK");
  PutCOMMENT("");
  EndHEADER();
}

void CCAD4Export::Block(const std::string& name, const TUWindow& window, bool announced) {
  if (announced) Step(1, kLayerMessage + name);
  if (Selection)
    ExportSelectedLayerBlock(*Selection, name);
  else
    ExportLayerBlock(window, name);
}

const LayerExportFlags* CCAD4Export::GetLayerFlags(int lid) const {
  if (ExportFlags->LayerFlags) {
    const auto at = std::find(kExportCadastreLids.begin(), kExportCadastreLids.end(), lid);
    if (at == kExportCadastreLids.end()) return nullptr;
    return &(*ExportFlags->LayerFlags)[static_cast<std::size_t>(at - kExportCadastreLids.begin())];
  }
  return lid == TargetLID ? &DefaultLayerFlags : nullptr;
}

void CCAD4Export::ForEachTableLayer(const std::function<void(int, const LayerExportFlags&, CSDCadaster&)>& take) {
  TLayers& layers = *Document->Map.Layers;
  int ordinal = 0;
  for (int i = 0; i < layers.Count(); ++i) {
    const TLayerItem& item = *layers.Item(i);
    if (!Shown(item)) continue;
    CurrentLID = item.LID;
    const LayerExportFlags* flags = GetLayerFlags(CurrentLID);
    if (!flags || !flags->Export) continue;
    auto* cadastre = Document->RegisterOf<CSDCadaster>(CurrentLID);
    if (!cadastre) continue;
    take(ordinal++, *flags, *cadastre);
  }
}

void CCAD4Export::ExportTables(int lid) {
  if (std::find(kExportCadastreLids.begin(), kExportCadastreLids.end(), lid) == kExportCadastreLids.end()) return;
  OrderOffsets.clear();
  // Ids of several layers are kept apart by the largest id of each layer before.
  std::int32_t orders = 0;
  int layers = 0;
  ForEachTableLayer([&](int, const LayerExportFlags&, CSDCadaster& cadastre) {
    CheckStop();
    OrderOffsets.push_back(orders);
    orders += LargestId(cadastre, cadastre.Zapovedi());
    ++layers;
  });
  TablesOfLayers = layers > 1;
  Cad4TablePass pass;
  pass.PostCode = NumberOr(Document->PostCode, formatbank::kMissingInt);
  pass.CadastreOrders = orders;
  CSDRegulacia* regulation = RegulationTables();
  NumberOrders(pass);
  if (regulation) NumberRegulationOrders(pass, *regulation);
  ExportPropertyTables(pass);
  if (regulation) ReachRegulation(pass, *regulation);
  ExportRightTables(pass);
  ExportEncumbranceTables(pass);
  ExportHistoryTable(pass);
  ExportDocumentTables(pass, regulation);
  ExportNomenclatureTables(pass, regulation);
  ExportAddressTable(pass);
  if (regulation) ExportRegulationTables(pass, *regulation);
  ForEachTableLayer([](int, const LayerExportFlags&, CSDCadaster& cadastre) { cadastre.Close(); });
  Step(100, "КРАЙ");
}

void CCAD4Export::TableStep(const std::string& table) {
  CheckStop();
  WrittenTable = table;
  Step(1, "Извеждане на таблица " + table);
}

void CCAD4Export::SayNotCarried(Cad4TablePass& pass) { SayNotCarried(pass.NotCarried); }

void CCAD4Export::SayNotCarried(table_fields::NotCarriedColumns& columns) { SayNotCarried(columns, CurrentLID); }

void CCAD4Export::SayNotCarried(table_fields::NotCarriedColumns& columns, int lid) {
  columns.Say("CAD4", [&](const std::string& line) { WarnTable(lid, line); });
}

void CCAD4Export::SayOrphanSchemes(CSDCadaster& cadastre, int lid) {
  std::unique_ptr<db::Query> orphans = FloorSchemesOrFail(cadastre.Floors().QueryFloorsWithoutSgrada());
  for (bool row = orphans->first(); row; row = orphans->next()) {
    CheckStop();
    std::unique_ptr<db::BlobStream> blob =
        cadastre.Floors().GetFloorGraph(static_cast<std::int32_t>(orphans->fieldByName("FID").asInt()));
    if (!blob) continue;
    BlobPrimitiveStream stream(*blob);
    if (!HoldsRecords(stream)) continue;
    Warn(lid, "Етажна схема на сграда с ID = " + std::to_string(orphans->fieldByName("ImotID").asInt()) + ", етаж " +
                  std::to_string(orphans->fieldByName("FL_etaj").asInt()) +
                  ": сградата не съществува, схемата не е изведена");
  }
}

void CCAD4Export::ExportFloorSchemes(int lid) {
  const TDateTime now = Now();
  Step(1, "Извеждане на слой Схеми");
  StartLAYER("SHEMI");
  auto* cadastre =
      std::find(std::begin(kFloorSchemeLids), std::end(kFloorSchemeLids), lid) != std::end(kFloorSchemeLids)
          ? Document->RegisterOf<CSDCadaster>(lid)
          : nullptr;
  std::unique_ptr<db::Query> floors = cadastre ? FloorSchemesOrFail(cadastre->Floors().QueryAllFloors()) : nullptr;
  FloorCounts counts;
  for (bool row = floors && floors->first(); row; row = floors->next()) {
    CheckStop();
    TSDImotBaseData building;
    std::int32_t grId = 0;
    const auto buildingId = static_cast<std::int32_t>(floors->fieldByName("ImotID").asInt());
    const int floor = static_cast<int>(floors->fieldByName("FL_etaj").asInt());
    try {
      cadastre->Imoti().GetImotBase(buildingId, building, &grId);
    } catch (const std::exception& e) {
      // A file without the floor would pass for a whole one.
      throw std::runtime_error("Етажната схема на сграда с ID = " + std::to_string(buildingId) + ", етаж " +
                               std::to_string(floor) + ", не може да бъде изведена: " + e.what());
    }
    if (WindowMode && !Listed(ExportedCadContours, lid, grId)) continue;
    std::unique_ptr<db::BlobStream> blob =
        cadastre->Floors().GetFloorGraph(static_cast<std::int32_t>(floors->fieldByName("FID").asInt()));
    if (!blob) continue;
    BlobPrimitiveStream stream(*blob);
    if (!HoldsRecords(stream)) continue;
    const std::string number = ImotNumber::ImotNumberToStr(building);
    PutETAJ(number, floor);
    WriteFloor(*cadastre, stream, now, counts, lid, "сграда " + number + ", етаж " + std::to_string(floor));
    PutENDET();
  }
  if (cadastre && !WindowMode) SayOrphanSchemes(*cadastre, lid);
  EndLAYER();
  // Every layer is followed by its control block, the floor schemes' too: readers refuse a layer
  // without one.
  StartControl("SHEMI");
  PutNUMPOINTS(0);
  PutNUMLINES(counts.lines);
  PutNUMSYMBOLS(counts.symbols);
  PutNUMCONTURS(counts.contours);
  PutNUMTEXTS(counts.texts);
  EndControl();
}

void CCAD4Export::WriteFloor(CSDCadaster& cadastre, PrimitiveStream& stream, TDateTime now, FloorCounts& counts,
                             int lid, const std::string& floor) {
  const auto death = [now](double date) { return cad4_values::FileDate(date > now ? 0 : date); };
  const auto at = [this](TUPoint p) { return TUPoint{p.x - OriginX, p.y - OriginY}; };
  CLayerStreamer records({}, {});
  for (bool row = records.ReadFirst(&stream); row; row = records.ReadNext()) {
    const CCommonPrimitiveData& h = records.Header();
    const formatbank::TDateTime birth = cad4_values::FileDate(h.BirthDate);
    if (h.Kind == stream_kind::Chain) {
      const CChainData& chain = records.Chain();
      std::vector<formatbank::CAD4LinePoint> points(chain.Points.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        const TUPoint p = at(chain.Points[i]);
        const int number = chain.PointInfos.empty() ? static_cast<int>(i) + 1 : chain.PointInfos[i];
        points[i] = {number, p.x, p.y, 0, 0, 0};
      }
      PutLINE(h.UserIndex, h.Info, export_rules::FileChainType(chain.ChainType), birth, death(h.DeathDate), 0.0,
              points.data(), static_cast<int>(points.size()));
      ++counts.lines;
    } else if (h.Kind == stream_kind::Symbol) {
      const CSymbolData& symbol = records.Symbol();
      const TUPoint p = at(symbol.Pos);
      PutSIGN(h.UserIndex, h.Info, p.x, p.y, export_rules::SymbolGrads(symbol.Rot, h.UserIndex, RotateArrows), 1.0f,
              birth, death(h.DeathDate));
      ++counts.symbols;
    } else if (h.Kind == stream_kind::Text) {
      const CTextData& text = records.Text();
      const TUPoint p = at(text.Pos);
      PutTEXT(h.UserIndex, h.Info, p.x, p.y, 0.0f, birth, death(h.DeathDate), export_rules::Grads(text.Rot),
              AlignToStr(static_cast<std::uint8_t>(text.Align)),
              MikText(text.Text, lid, "Етажна схема на " + floor + ", текст " + std::to_string(h.Info)), "", "", "",
              "");
      ++counts.texts;
    }
  }
  stream.Seek(0);
  for (bool row = records.ReadFirst(&stream); row; row = records.ReadNext()) {
    const CCommonPrimitiveData& h = records.Header();
    if (h.Kind != stream_kind::Polygon) continue;
    const CPGData& polygon = records.Polygon();
    std::string id = export_rules::kNoIdentifier;
    if (polygon.PGType != export_rules::kNoIdentifierType) {
      TSDImotBaseData apartment;
      try {
        cadastre.Imoti().GetImotBase(polygon.ApartmentID, apartment);
      } catch (const ESemanticData&) {
        // An apartment polygon of a deleted object: the floor is written without it, not in silence.
        Warn(lid, "Етажна схема на " + floor + ": обект с ID = " + std::to_string(polygon.ApartmentID) +
                      " не съществува, контурът му не е изведен");
        continue;
      }
      id = export_rules::MakeContourId(apartment.identm, apartment.identi, apartment.identn, apartment.identa);
    }
    const TUPoint p = at(polygon.Pos);
    PutCONTUR(polygon.PGType, id, p.x, p.y, cad4_values::FileDate(h.BirthDate), death(h.DeathDate),
              polygon.Chains.data(), static_cast<int>(polygon.Chains.size()));
    ++counts.contours;
  }
}

void CCAD4Export::ExportPodotdeli(int lid) {
  Step(1, "Извеждане на Подотдели");
  const auto wanted = [this](std::int32_t grId) {
    CheckStop();
    return !WindowMode || Listed(ExportedForestContours, kForestryLid, grId);
  };
  auto* leso = Document->RegisterOf<CSDLeso>(lid);
  if (!leso) return;
  const column_maps::TableMap& map = column_maps::Cad4Map().Table("PODOTDELI");
  plain_tables::ForEachSubCompartment(*Document, lid, wanted, [&](std::int32_t grId, const TSDPodotdelData& d) {
    mapped_row::MappedRow file(map);
    // The register's table is the one its record was read from.
    file.Fill(semantic::podotdelColumns(), d, leso->Podotdeli().Table()).Set("IDENT", std::to_string(grId));
    // A measure is cut to its whole part, not rounded.
    for (const auto& [field, value] :
         {std::pair{"WASR", &d.WASR}, {"WISO", &d.WISO}, {"DIAM", &d.DIAM}, {"ZAPAS", &d.ZAPAS}})
      file.Set(field, value->IsEmpty() ? db::Value() : db::Value(plain_tables::TruncatedOrMissing(*value)));
    // The file has the days, though no import reads them back.
    file.Set("BEG_DATE", d.REGDATE.IsEmpty() ? 0 : d.REGDATE.Value())
        .Set("END_DATE", d.ENDDATE.IsEmpty() ? 0 : d.ENDDATE.Value());
    PutMapped(formatbank::cad4PODOTDELI, file);
  });
}
