#include "app/core/export/zem_export.h"

#include "app/core/export/plain_tables.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "layerstore/map.h"
#include "utils/mik.h"

using namespace plain_tables;

namespace {

constexpr double kZemVersion = 2.0;
constexpr int kScale = 5000;
constexpr const char* kPlanText = "...";

}  // namespace

void CZEMExport::WriteHeader() {
  const formatbank::TDateTime now = FileDate(Now());
  const TUWindow map = HeaderExtent();
  StartHEADER();
  PutVERSION(kZemVersion);
  PutEKNM(Document->EKNM);
  PutNAME(HeaderText(Document->Name, "NAME"));
  PutPROGRAM(WinToMik(kProgramName));
  PutDATE(now);
  PutSCALE(kScale);
  PutFIRM(HeaderText(FirmOf(*Document), "FIRM"));
  PutREFERENCE(OriginX, OriginY);
  PutWINDOW(0, 0, HeaderCorner(map.XMax, OriginX), HeaderCorner(map.YMax, OriginY));
  PutPLANDATE(now);
  PutPLANNOMER(kPlanText);
  PutPLANSIGN(kPlanText);
  PutCOORDTYPE(Document->CoordinateSystemCode(), WinToMik(kHeightSystem));
  EndHEADER();
}

void CZEMExport::ExportTables(int lid) {
  PlainTablePass pass(*Document, lid, Hooks());
  ExportProperties(pass);
  ExportOwnership(pass);
  ExportLand(pass);
  ExportEasements(pass);
  ExportDocuments(pass);
  ExportNomenclature(pass);
  ExportBuildings(pass);
  pass.SayNotCarried("ZEM");
  CSDCadaster& cadastre = pass.Cadastre;
  for (CSDCadBase* table : std::initializer_list<CSDCadBase*>{&cadastre.Imoti(), &cadastre.Prava(), &cadastre.Persons(),
                                                              &cadastre.Servituti(), &cadastre.Docs()})
    table->Close();
}

void CZEMExport::AfterTables() {
  const TLayerItem* forestry = Document->Map.GetLayerItem(kForestryLid);
  if (forestry && forestry->Layer()) ExportPodotdeli(kForestryLid);
}

void CZEMExport::ExportPodotdeli(int lid) {
  Step(1, "Извеждане на Подотдели");
  const auto wanted = [this](std::int32_t grId) {
    CheckStop();
    return !WindowMode || Listed(ExportedForestContours, kForestryLid, grId);
  };
  ForEachSubCompartment(*Document, lid, wanted, [this](std::int32_t grId, const TSDPodotdelData& d) {
    PutPODOTDELI(grId, WinToMik(d.DL), d.OTDEL, WinToMik(d.PODOTDEL), OrMissing(d.VT), OrMissing(d.VIDGORA),
                 OrMissing(d.VIDPOD), OrMissing(d.PROIZHOD), OrMissing(d.PREDNA), OrMissing(d.DVID),
                 TruncatedOrMissing(d.WASR), TruncatedOrMissing(d.WISO), TruncatedOrMissing(d.DIAM),
                 TruncatedOrMissing(d.ZAPAS), RealOrMissing(d.DOCAREA));
  });
}
