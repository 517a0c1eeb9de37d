// The sketches with regulation over the cadastre and regulation tables.
#include "app/gui/reports/word/reg_skica_document.h"

#include <QApplication>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/helpers/roman_numerals.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "formkit/date_utils.h"
#include "formkit/word_bookmark.h"
#include "formkit/word_report.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

// Writes register data into the bookmarks of a Word template, starting either from a cadastral
// property or from a regulation contour. Each public function makes a filler for one call; its
// Fill first turns the polygon number into a register row id, and later queries go by that id.
// Single values are written first, then the repeating blocks, most of them only if the template
// has their bookmark. A block's bookmark object is employed, duplicated for further rows and
// finally resigned. Without the regulation layer the property sketch still goes on, while the
// contour sketch throws before it writes anything.
constexpr const char* kNoRegulation = "Не съществува слой регулация";

// A date of 0 means that none is recorded, so the bookmark becomes empty instead of showing the
// calendar's day zero.
std::string DateOrEmpty(double date) { return date == 0 ? std::string() : formkit::strdt(date); }
std::string Column(db::Query& query, const char* name) { return query.fieldByName(name).displayText(); }
std::int32_t IntColumn(db::Query& query, const char* name) {
  return static_cast<std::int32_t>(query.fieldByName(name).asInt());
}

// The owners of a property assigned or to be added: all rights, an invalid document kind fatal.
TOwnerBlock RegOwners(const char* block, const char* prefix, bool documents) {
  TOwnerBlock kind;
  kind.Block = block;
  kind.Prefix = prefix;
  kind.Documents = documents;
  kind.StrictDocType = true;
  kind.IssuerPrefix = false;
  return kind;
}

// Holds references to the report and the source, so both must outlive it; FillRegImotBookmarks
// uses it as a temporary within one statement.
class RegImotFiller {
public:
  RegImotFiller(TWTReport& report, const TRegSkicaSource& source)
      : report_(report),
        source_(source),
        blocks_(report, source.Document, CurrentCadastre(source.Document), source.Services, source.Now) {}

  void Fill() {
    report_.SetBmkText("EKATTE", std::to_string(source_.Document.EKNM));
    // Polygon number and property id are different keys: the neighbours are looked up by the
    // polygon, the owners, buildings, assignments and places by this id.
    const std::int32_t id = blocks_.PropertyOf(source_.Info);
    TSDImotCommonData common;
    blocks_.Cadastre().Imoti().GetImotCommon(id, common);
    blocks_.Number(common, "");
    report_.SetBmkText("KKPlosht", OneDecimal(common.grarea));
    blocks_.LandData(id);
    // Lets the application handle waiting events, such as repainting, between the register
    // queries.
    QApplication::processEvents();
    // Two bookmark objects serve the blocks below: the first is used again for one block after
    // another, the second for the persons written inside a neighbour's entry. Both are resigned at
    // the end, after their last use.
    TWTBookmark& a = *report_.AllocBookmark();
    TWTBookmark& b = *report_.AllocBookmark();
    // A template may leave out a block; the test then also saves the queries behind it.
    if (report_.Exists("Persons")) blocks_.Owners(a, id, RegOwners("Persons", "", true));
    if (report_.Exists("Susedi"))
      blocks_.Neighbours(
          *report_.AllocBookmark(), "Susedi", source_.Info, [&](int info) { blocks_.PropertyNeighbour(info, b); },
          "SusedPersons");
    if (report_.Exists("ImotSgradi")) blocks_.Buildings(a, id);
    // A null register means that the map has no regulation layer, which is an ordinary case for a
    // cadastral property.
    CSDRegulacia* regulation = source_.Document.RegisterOf<CSDRegulacia>(kRegulationLid);
    if (!regulation) {
      MessageBoxes::Show(kNoRegulation, "", MessageBoxes::MB_OK);
      // Without the layer there are no rows: the blocks are empty, as for a property without any.
      report_.SetBmkText("Regulacia", "");
      report_.SetBmkText("PriMesta", "");
    } else {
      if (report_.Exists("Regulacia")) Assignments(a, *regulation, id);
      if (report_.Exists("PriMesta")) Places(a, *regulation, id);
    }
    a.Resign();
    b.Resign();
  }

private:
  void Assignments(TWTBookmark& block, CSDRegulacia& regulation, std::int32_t id) {
    const auto rows = regulation.Otrejdania().QueryOtrejdaniaOfImot(id);
    // No assignment is not an error: the block's text is replaced by nothing and the bookmark
    // object stays unemployed.
    if (!rows->first()) return report_.SetBmkText("Regulacia", "");
    block.Employ("Regulacia", "");
    // first() already stands on the first row, so next() runs only after a row has been written.
    // The employed block itself serves the first row and is duplicated before each later one:
    // three rows need two duplicates.
    for (bool more = true, first = true; more; more = rows->next(), first = false) {
      if (!first) block.Duplicate();
      TSDRegConturiData contur;
      // The contour's own record is needed for the combined number in RegNomer; the other values
      // come from the joined row.
      regulation.Conturi().GetContur(IntColumn(*rows, "RegID"), contur);
      block.SetBmkText("RegNum", Column(*rows, "RegNum"));
      block.SetBmkText("RegKv", Column(*rows, "RegKv"));
      // The parcel number is shown in Roman numerals, so 14 is written as XIV.
      block.SetBmkText("RegPar", IntToRoman(IntColumn(*rows, "RegPar")));
      block.SetBmkText("RegNomer", FormatRegKvPar(contur));
      block.SetBmkText("RegArea", OneDecimal(rows->fieldByName("GrArea").asFloat()));
      block.SetBmkText("RegOtrArea", OneDecimal(rows->fieldByName("OtrArea").asFloat()));
      block.SetBmkText("RegZapNum", Column(*rows, "RegZap"));
      block.SetBmkText("RegZapDate", DateOrEmpty(rows->fieldByName("RegDate").asDate()));
    }
  }

  // Works row by row like Assignments, but finds the contour through ConturID and writes just its
  // number and two areas.
  void Places(TWTBookmark& block, CSDRegulacia& regulation, std::int32_t id) {
    const auto rows = regulation.PriMesta().QueryPriMestaOfImot(id);
    if (!rows->first()) return report_.SetBmkText("PriMesta", "");
    block.Employ("PriMesta", "");
    for (bool more = true, first = true; more; more = rows->next(), first = false) {
      if (!first) block.Duplicate();
      TSDRegConturiData contur;
      regulation.Conturi().GetContur(IntColumn(*rows, "ConturID"), contur);
      block.SetBmkText("RegPriNomer", FormatRegKvPar(contur));
      block.SetBmkText("RegPriArea", OneDecimal(rows->fieldByName("PriArea").asFloat()));
      block.SetBmkText("RegPriParcArea", OneDecimal(rows->fieldByName("ConturArea").asFloat()));
    }
  }

  TWTReport& report_;
  const TRegSkicaSource& source_;
  TSketchBlocks blocks_;
};

// Returns a reference, so the filler needs no null checks later; a map without the cadastre ends
// the document here.
CSDCadaster& ActualCadastre(CMapDocument& document) {
  CSDCadaster* cadastre = document.RegisterOf<CSDCadaster>(kCadastreLid);
  if (!cadastre) throw EMapDocument("Картата няма кадастрален слой.");
  return *cadastre;
}

// The message is the one RegImotFiller shows in a box, but here it is an exception: the contour is
// the object of the sketch, and without its register there is nothing to describe.
CSDRegulacia& Regulation(CMapDocument& document) {
  CSDRegulacia* regulation = document.RegisterOf<CSDRegulacia>(kRegulationLid);
  if (!regulation) throw EMapDocument(kNoRegulation);
  return *regulation;
}

// A property of the contour's assignments or places, with the area of its row.
struct RowProperty {
  TSDImotCommonData common;
  std::int32_t id = 0;
  // The part of the property that concerns this contour, from the row; the area of the whole
  // property is common.grarea.
  double area = 0;
};

class RegConturFiller {
public:
  RegConturFiller(TWTReport& report, const TRegSkicaSource& source)
      : report_(report),
        source_(source),
        regulation_(Regulation(source.Document)),
        blocks_(report, source.Document, ActualCadastre(source.Document), source.Services, source.Now) {}

  void Fill() {
    report_.SetBmkText("EKATTE", std::to_string(source_.Document.EKNM));
    std::int32_t id = 0;
    TSDRegConturiData contur;
    // The id filled in here is what the assignment and place queries below need; the polygon
    // number would not match their rows.
    if (!regulation_.Conturi().GetConturByGrId(source_.Info, id, contur))
      throw Exception("Полигон " + std::to_string(source_.Info) + " няма регулационен контур в базата данни.");
    report_.SetBmkText("RegNum", std::to_string(contur.regnum));
    report_.SetBmkText("RegKv", std::to_string(contur.regkv));
    report_.SetBmkText("RegPar", IntToRoman(contur.regpar));
    report_.SetBmkText("RegNomer", FormatRegKvPar(contur));
    report_.SetBmkText("RegArea", OneDecimal(contur.grarea));
    report_.SetBmkText("RegZapNum", std::to_string(contur.regzap));
    report_.SetBmkText("RegZapDate", DateOrEmpty(contur.regdate));
    if (report_.Exists("RegSusedi"))
      blocks_.Neighbours(
          *report_.AllocBookmark(), "RegSusedi", source_.Info, [&](int info) { Neighbour(info); }, "SusRegData");
    // The owners' block lies inside the property's block, so it is written again for each
    // property. The places to be added use the same code with the prefix "Pri" and without
    // documents.
    if (report_.Exists("Imot"))
      Properties(Rows(regulation_.Otrejdania().QueryOtrejdaniaOfContur(id)), "Imot", "", RegOwners("Persons", "", true),
                 "RegOtrArea");
    if (report_.Exists("PriMesta"))
      Properties(Rows(regulation_.PriMesta().QueryPriMestaOfContur(id)), "PriMesta", "Pri",
                 RegOwners("PriPersons", "Pri", false), "RegPriArea");
  }

private:
  // A neighbouring polygon without its contour gets its row empty.
  void Neighbour(int info) {
    std::int32_t id = 0;
    TSDRegConturiData contur;
    // When no contour is found the record holds no usable values, so each bookmark below tests
    // this before reading it.
    const bool found = regulation_.Conturi().GetConturByGrId(info, id, contur);
    report_.SetBmkText("SusRegNum", found ? std::to_string(contur.regnum) : "");
    report_.SetBmkText("SusRegKv", found ? std::to_string(contur.regkv) : "");
    report_.SetBmkText("SusRegPar", found ? IntToRoman(contur.regpar) : "");
    report_.SetBmkText("SusRegNomer", found ? FormatRegKvPar(contur) : "");
  }

  // The rows' properties in the order of their numbers.
  std::vector<RowProperty> Rows(std::unique_ptr<db::Query> rows) {
    std::vector<RowProperty> list;
    // An empty result skips the loop and gives an empty list. The query belongs to this function
    // and is released when it returns.
    for (bool more = rows->first(); more; more = rows->next()) {
      RowProperty row;
      row.id = IntColumn(*rows, "cad_id");
      row.area = rows->fieldByName("area").asFloat();
      // The common data is loaded before sorting because the order depends on the number parts it
      // holds.
      blocks_.Cadastre().Imoti().GetImotCommon(row.id, row.common);
      list.push_back(std::move(row));
    }
    const auto key = [](const RowProperty& r) {
      return std::tie(r.common.identm, r.common.identi, r.common.identn, r.common.identa);
    };
    // Stable, so two rows of the same property keep the order in which the query gave them.
    std::stable_sort(list.begin(), list.end(),
                     [&](const RowProperty& a, const RowProperty& b) { return key(a) < key(b); });
    return list;
  }

  // The block "<name>" with its end marker, one copy per property with its owners inside.
  void Properties(const std::vector<RowProperty>& rows, const std::string& name, const std::string& prefix,
                  const TOwnerBlock& owners, const char* areaBookmark) {
    // The outer object repeats the property and the inner one its owners, so writing the owners
    // does not lose the place in the outer block.
    TWTBookmark& block = *report_.AllocBookmark();
    TWTBookmark& persons = *report_.AllocBookmark();
    block.Employ(name, name + "End");
    for (const RowProperty& row : rows) {
      // Unlike in Assignments, the first row is duplicated too: this block is employed with an end
      // marker, and three properties make three duplicates.
      block.Duplicate();
      blocks_.Number(row.common, prefix);
      // With the prefix "Pri" this writes PriKKPlosht, so both kinds of property can stand in one
      // template without mixing their bookmarks.
      report_.SetBmkText(prefix + "KKPlosht", OneDecimal(row.common.grarea));
      report_.SetBmkText(areaBookmark, OneDecimal(row.area));
      if (report_.Exists(owners.Block)) blocks_.Owners(persons, row.id, owners);
    }
    // The inner object is given up before the outer one that surrounds it.
    persons.Resign();
    block.Resign();
  }

  TWTReport& report_;
  const TRegSkicaSource& source_;
  // Declared before blocks_ and so initialised first: on a map with neither layer the missing
  // regulation is the one reported.
  CSDRegulacia& regulation_;
  TSketchBlocks blocks_;
};

}  // namespace

void FillRegImotBookmarks(TWTReport& report, const TRegSkicaSource& source) { RegImotFiller(report, source).Fill(); }

void FillRegConturBookmarks(TWTReport& report, const TRegSkicaSource& source) {
  RegConturFiller(report, source).Fill();
}
