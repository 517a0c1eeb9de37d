// The self-contained object's sketch over the cadastre of its building.
#include "app/gui/reports/word/apart_document.h"

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"

void FillApartBookmarks(TWTReport& report, const TApartSource& source) {
  report.SetBmkText("ЕКАТТЕ", EkatteText(source.Document.EKNM));
  std::int32_t id = 0;
  if (!source.Scheme.FindApartment(source.Info, id))
    throw Exception("Полигон " + std::to_string(source.Info) + " не е свързан със самостоятелен обект.");
  CSDCadaster& cadastre = source.Scheme.Cadaster();
  TSketchBlocks blocks(report, source.Document, cadastre, source.Services, source.Now);
  TSDImotApData object;
  cadastre.Imoti().GetImotAp(id, object);
  TSDImotBaseData building;
  cadastre.Imoti().GetImotBase(source.Scheme.ImotId(), building);
  blocks.Number(object, "");
  report.SetBmkText("ApSgradaNom", ImotNumber::ImotNumberToStr(building));
  building.identn = 0;
  building.identa = 0;
  report.SetBmkText("ApImot", ImotNumber::ImotNumberToStr(building));
  report.SetBmkText("StarIdent", object.oldident);
  report.SetBmkText("Pldoc", Shortest(object.docarea));
  report.SetBmkText("ApPrednaz", ClfTextOrCode(kClfPrednaz, object.prednaz));
  if (!report.Exists("Persons")) return;
  TOwnerBlock owners;
  owners.OnlyOwnership = source.OnlyOwnership;
  TWTBookmark& block = *report.AllocBookmark();
  blocks.Owners(block, id, owners);
  block.Resign();
}
