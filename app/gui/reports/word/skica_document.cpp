// The property sketch's bookmarks over the cadastre tables.
#include "app/gui/reports/word/skica_document.h"

#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/reports/word/report_services.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "formkit/date_utils.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "platform/db/query.h"

namespace {

// The map's user attribute of the coordinate system.
constexpr int kCoordinateSystem = 4;

class SkicaFiller {
public:
  SkicaFiller(TWTReport& report, const TSkicaSource& source)
      : report_(report),
        source_(source),
        imoti_(source.Cadastre.Imoti()),
        blocks_(report, source.Document, source.Cadastre, source.Services, source.Now) {}

  void Fill() {
    const CMapDocument& document = source_.Document;
    report_.SetBmkText("ЕКАТТЕ", EkatteText(document.EKNM));
    const std::int32_t id = blocks_.PropertyOf(source_.Info);
    ImotData(id);
    blocks_.LandData(id);
    BuildingData(id);
    TWTBookmark& a = *report_.AllocBookmark();
    TWTBookmark& b = *report_.AllocBookmark();
    TOwnerBlock owners;
    owners.OnlyOwnership = source_.OnlyOwnership;
    if (report_.Exists("Persons")) blocks_.Owners(a, id, owners);
    if (report_.Exists("Susedi"))
      blocks_.Neighbours(
          *report_.AllocBookmark(), "Susedi", source_.Info, [&](int info) { blocks_.PropertyNeighbour(info, b); },
          "SusedPersons");
    if (report_.Exists("ImotSgradi")) blocks_.Buildings(a, id);
    a.Resign();
    b.Resign();
  }

private:
  void ImotData(std::int32_t id) {
    TSDImotCommonData common;
    imoti_.GetImotCommon(id, common);
    std::vector<TUPoint> points;
    std::vector<int> numbers;
    double area = 0;
    source_.Services.GetPolygonOutline(source_.Info, &points, area, &numbers);
    blocks_.Number(common, "");
    report_.SetBmkText("StarIdent", common.oldident);
    report_.SetBmkText("DocArea", Shortest(common.docarea));
    report_.SetBmkText("KKPlosht", OneDecimal(area));
    report_.SetBmkText("ImotKartenList", source_.Services.GetMapSheetNumber(source_.Info));
    report_.SetBmkText("KoordSistema", source_.Document.UserAttributes[kCoordinateSystem]);
    if (!report_.Exists("Points")) return;
    TWTBookmark& block = *report_.AllocBookmark();
    block.Employ("Points", "");
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (k > 0) block.Duplicate();
      block.SetBmkText("PointNomer", std::to_string(k + 1));
      block.SetBmkText("PointIdent", PositiveOrEmpty(k < numbers.size() ? numbers[k] : 0));
      block.SetBmkText("PointX", ThreeDecimals(points[k].y));
      block.SetBmkText("PointY", ThreeDecimals(points[k].x));
    }
    block.Resign();
  }

  void BuildingData(std::int32_t id) {
    TSDImotSgradaData building;
    try {
      imoti_.GetImotSgrada(id, building);
    } catch (const ESDImotInvalidNumber&) {
      // Not a building: its fields print as nothing rather than the template's filler.
      for (const char* name : {"SgradaConstr", "SgradaFunc_n5", "SgradaFunc_n14", "SgradaPostrDate", "SgradaImotNomer",
                               "SgradaNadzEt", "SgradaSamObekti", "SgradaBrPom"})
        report_.SetBmkText(name, "");
      return;
    }
    report_.SetBmkText("SgradaConstr", ClfTextOrCode(kClfConstr, building.constr));
    report_.SetBmkText("SgradaFunc_n5", ClfTextOrCode(kClfFunc, building.func));
    report_.SetBmkText("SgradaFunc_n14", ClfTextOrCode(kClfFunc14, building.func_n14));
    report_.SetBmkText("SgradaPostrDate", DateOrEmpty(building.god));
    report_.SetBmkText("SgradaImotNomer", std::to_string(building.identm) + "." + std::to_string(building.identi));
    report_.SetBmkText("SgradaNadzEt", PositiveOrEmpty(building.et));
    report_.SetBmkText("SgradaSamObekti", std::to_string(imoti_.QueryApartsOfSgrada(building)->recordCount()));
    report_.SetBmkText("SgradaBrPom", std::to_string(building.brpom));
  }

  TWTReport& report_;
  const TSkicaSource& source_;
  CSDImoti& imoti_;
  TSketchBlocks blocks_;
};

}  // namespace

void FillSkicaBookmarks(TWTReport& report, const TSkicaSource& source) { SkicaFiller(report, source).Fill(); }
