// A map document with its reports over a real map folder: the cadastre layer current, formed
// polygons placed on it, and the SVG pictures of the report services read back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/map_reports.h"
#include "app/gui/reports/word/report_form.h"
#include "app/tests/shell/map_document_fixture.h"
#include "layerstore/user_objects.h"
#include "platform/docx/tests/independent_reader.h"
#include "shapecore/chain_generate.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "utils/calendar.h"

namespace reports_test {

// A text of a picture: its content, the device point of its origin and its angle on the device
// (radians, counter-clockwise as the map's).
struct PictureText {
  std::string text;
  QPointF origin;
  double angle;
};

// The texts of an SVG picture with the transforms of the groups around them.
inline std::vector<PictureText> TextsOf(const QByteArray& svg) {
  std::vector<PictureText> texts;
  std::vector<QTransform> stack{QTransform()};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      QTransform t = stack.back();
      const QString matrix = xml.attributes().value("transform").toString();
      if (matrix.startsWith("matrix(")) {
        const QStringList v = matrix.mid(7, matrix.size() - 8).split(',');
        if (v.size() == 6)
          t = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                         v[5].toDouble()) *
              t;
      }
      stack.push_back(t);
      if (xml.name() == QLatin1String("text")) {
        const QPointF at(xml.attributes().value("x").toDouble(), xml.attributes().value("y").toDouble());
        const QString content = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        stack.pop_back();
        texts.push_back({content.trimmed().toStdString(), t.map(at), -std::atan2(t.m12(), t.m11())});
      }
    } else if (xml.isEndElement()) {
      stack.pop_back();
    }
  }
  return texts;
}

inline std::vector<std::string> Contents(const std::vector<PictureText>& texts) {
  std::vector<std::string> out;
  for (const PictureText& t : texts) out.push_back(t.text);
  return out;
}

// The picture drawn on a white image of its pixel size.
inline QImage Rendered(const TMetafile& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QSvgRenderer renderer(picture.Svg);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The land property 502.123 of the map's EKATTE on a formed polygon of 40 x 30 m at (1000, 2000)
// of the current layer, which holds the cadastre: the polygon's Info.
inline int LandProperty(CMapDocument& map) {
  TLayer& layer = *map.CurrentLayer;
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int info = shell_test::PlacePolygon(layer, {1000, 2000}, 40, 30, 1, 2);
  EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
  layer.ApplyRedaction();
  map.Map.UpdateExtent(true);
  TSDImotCommonData number;
  number.eknm = map.EKNM;
  number.identm = 502;
  number.identi = 123;
  map.RegisterOf<CSDCadaster>(map.CurrentLID())->Imoti().AddImot(number, info);
  return info;
}

class ReportsTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, *manager_);
    });
    doc_ = &NewMap("Карта", 68134);
    layer_ = doc_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer_);
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
  }
  void TearDown() override {
    manager_->Document.reset();
    SetMapReportsMaker({});
    MapDocumentTest::TearDown();
  }

  CSDReportServicesImp& Services() { return *doc_->Reports->Services(); }

  int PolygonClass() { return PolygonClass(*layer_); }
  static int PolygonClass(TLayer& layer) {
    TUserObjects* uo = layer.Get_UO();
    for (bool more = uo->First(); more; more = uo->Next())
      if (uo->Get_PrimitiveType() == prim_kind::Polygon) return uo->Get_UserIndex();
    return 0;
  }
  // A formed land polygon on a rectangle, committed: its Info.
  int Polygon(TUPoint corner, double width, double height) { return Polygon(*layer_, 2, corner, width, height); }
  // The same on a layer, of a polygon type.
  int Polygon(TLayer& layer, int type, TUPoint corner, double width, double height) {
    layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const int info = shell_test::PlacePolygon(layer, corner, width, height, PolygonClass(layer), type);
    EXPECT_NE(0, info);
    EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
    layer.ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    return info;
  }

  CMapDocument* doc_ = nullptr;
  TLayer* layer_ = nullptr;
};

using Lines = std::vector<std::string>;
// Hidden blanks read as blanks.
inline bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// The rows below the header of the table whose header is that row.
inline Lines RowsUnder(const Lines& lines, const std::string& header) {
  for (const Lines& table : tablesOf(lines))
    if (!table.empty() && table[0] == header) return Lines(table.begin() + 1, table.end());
  return {"<no table headed " + header + ">"};
}
// Every row of every table of the document has as many cells as its header, and no template
// filler is left to print.
inline void ExpectWholeRowsAndNoFillers(const Lines& lines, const std::string& what) {
  for (const Lines& table : tablesOf(lines)) {
    ASSERT_FALSE(table.empty()) << what;
    const std::size_t columns = cellsOf(table[0]).size();
    for (const std::string& row : table) EXPECT_EQ(cellsOf(row).size(), columns) << what << ": " << row;
  }
  for (const std::string& line : lines) {
    if (line.rfind("P", 0) == 0 || line.rfind("ROW:", 0) == 0) {
      EXPECT_EQ(line.find("…"), std::string::npos) << what << ": " << line;
    }
  }
}

// The fixed "now" of the rights' test.
inline const TDateTime kNow = calendar::DayOfDate({2026, 6, 15}) + 0.5;

constexpr int kApartmentClass = 2;

// The Word sketches over the cadastre of the map: the templates built beside the program copied
// into a folder of their own, documents saved into a reports folder and read back, and two
// properties side by side with rights of every state.
class SketchTest : public ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    templates_ = dir_ / "templates";
    reports_ = dir_ / "reports";
    std::filesystem::create_directories(templates_);
    config_->ReportsPath = reports_.string() + "/";
    doc_->Name = "Село";
    doc_->UserAttributes[0] = "Община Тест";
    doc_->UserAttributes[2] = "Област Тест";
    doc_->UserAttributes[4] = "БГС2005";
    doc_->EKNM = 1234;
    previousOpen_ = TWordReportForm::SetOpenDocument([](const std::filesystem::path&) { return true; });
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp_ = tmp;
    setenv("TMPDIR", dir_.c_str(), 1);
    std::filesystem::create_directories(ScratchFolder());
    ASSERT_NE(doc_->RegisterOf<CSDCadaster>(kCadastreLid), nullptr);
  }
  void TearDown() override {
    if (previousTmp_)
      setenv("TMPDIR", previousTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    TWordReportForm::SetOpenDocument(previousOpen_);
    ReportsTest::TearDown();
  }
  // The templates of those names in the catalogue, in the order of their names.
  void UseTemplates(std::initializer_list<const char*> names) {
    for (const char* name : names)
      for (const char* ext : {".cfg", ".docx"})
        std::filesystem::copy_file(ExecutableFolder() / "Templates" / (std::string(name) + ext),
                                   templates_ / (std::string(name) + ext));
    CMapReports::Of(*doc_).LoadTemplates(templates_.string() + "/");
    ASSERT_EQ(CMapReports::Of(*doc_).Templates().TemplateCount(), static_cast<int>(names.size()));
  }
  CSDCadaster& Cad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }

  // A polygon east of the rectangle at the corner: its own three sides and the rectangle's east
  // side, which the new line splits off; both polygons formed again.
  int PolygonBeside(int west, TUPoint corner, double width, double height) {
    return PolygonBeside(*layer_, 2, west, corner, width, height);
  }
  int PolygonBeside(TLayer& layer, int type, int west, TUPoint corner, double width, double height) {
    layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const double x = corner.x + width, y = corner.y;
    const std::vector<PlanePnt_st> line{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    EXPECT_EQ(0, CH_Generate(layer.Get_CH(), 1, static_cast<std::uint8_t>(type), line.data(), nullptr, 4, true, true,
                             0.001, nullptr, nullptr));
    TPrimitivePG* pg = layer.Get_PG();
    pg->InsertRecord();
    const TUPoint centre{x + width / 2, y + height / 2};
    pg->Set_Pos(centre);
    pg->Set_PGType(static_cast<char>(type));
    pg->Set_UserIndex(PolygonClass(layer));
    pg->Set_Window({centre.x, centre.y, centre.x, centre.y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    EXPECT_EQ(0, PG_Forming(pg, info));
    EXPECT_EQ(0, PG_Forming(pg, west));
    layer.ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    return info;
  }
  // The property of that number in the map's EKATTE, on the polygon (0: none).
  std::int32_t Numbered(int m, int i, int n, int a, int info, double docarea = 0) {
    TSDImotCommonData common;
    common.eknm = doc_->EKNM;
    common.identm = m;
    common.identi = i;
    common.identn = n;
    common.identa = a;
    common.docarea = docarea;
    return Cad().Imoti().AddImot(common, info);
  }
  std::int32_t Land(int m, int i, int info, double docarea) {
    const std::int32_t id = Numbered(m, i, 0, 0, info, docarea);
    TSDImotPozemlenData land;
    Cad().Imoti().GetImotPozemlen(id, land);
    land.vidt = 1;
    land.kat = 3;
    land.docarea = docarea;
    Cad().Imoti().EditImotPozemlen(id, land, false);
    return id;
  }
  std::int32_t Building(int m, int i, int n, int info, int et) {
    const std::int32_t id = Numbered(m, i, n, 0, info);
    TSDImotSgradaData building;
    Cad().Imoti().GetImotSgrada(id, building);
    building.constr = 1;
    building.et = et;
    Cad().Imoti().EditImotSgrada(id, building, false);
    return id;
  }
  std::int32_t Person(const std::string& name, const std::string& number, bool dead = false) {
    TSDPersonData person;
    person.name = name;
    person.person = number;
    person.subtype = 1;
    person.dead = dead;
    return Cad().Persons().AddPerson(person);
  }
  // A right under a notary deed of its own number, registered and ended on the days given.
  void Right(std::int32_t imot, std::int32_t person, int type, double registered, std::optional<double> ended,
             const std::string& deed) {
    TSDDocData doc;
    doc.eknm = doc_->EKNM;
    doc.doctype = 1;
    doc.docnum = deed;
    doc.doctom = "III";
    doc.docdate = registered;
    doc.regdate = registered;
    doc.izdatel = issuer_;
    const std::int32_t docId = Cad().Docs().AddDoc(doc);
    TSDPravoData right;
    right.imot_id = static_cast<std::uint32_t>(imot);
    right.person_id = person;
    right.regdoc = docId;
    right.regdate = registered;
    if (ended) right.enddate = *ended;
    right.chpart = 1;
    right.znpart = 3.0;
    right.pravotype = type;
    Cad().Prava().AddPravo(right, 0xFF);
  }
  std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  Lines Read(const std::filesystem::path& file) { return runReader(DOCX_DUMP_SCRIPT, file); }
  // Two properties side by side, the first with its rights and buildings.
  void Properties() {
    issuer_ = Cad().Izdateli().AddRechnik({doc_->EKNM, 7, "", "Служба по вписванията"});
    own_ = Polygon({1000, 2000}, 40, 30);
    neighbour_ = PolygonBeside(own_, {1000, 2000}, 40, 30);
    buildingPolygon_ = Polygon({3000, 3000}, 10, 12);
    ownId_ = Land(502, 123, own_, 1500);
    const std::int32_t neighbourId = Land(502, 124, neighbour_, 1234.5);
    Building(502, 123, 1, buildingPolygon_, 0);
    Building(502, 123, 2, 0, 2);
    const std::int32_t ended = Person("Стоян Ендов", "5001011111", true);
    const std::int32_t current = Person("Мария Текуща", "7001012222");
    const std::int32_t future = Person("Петър Бъдещ", "8001013333");
    const std::int32_t user = Person("Георги Ползвател", "9001014444");
    Right(ownId_, ended, 1, calendar::DayOfDate({2020, 1, 10}), calendar::DayOfDate({2025, 5, 1}), "11");
    Right(ownId_, current, 1, calendar::DayOfDate({2025, 5, 1}), std::nullopt, "12");
    Right(ownId_, future, 1, calendar::DayOfDate({2026, 7, 15}), std::nullopt, "13");
    Right(ownId_, user, 3, calendar::DayOfDate({2025, 5, 1}), std::nullopt, "14");
    Right(neighbourId, ended, 1, calendar::DayOfDate({2020, 1, 10}), calendar::DayOfDate({2025, 5, 1}), "21");
  }
  // The cadastre of the property sketch with unit 502.123.1.7 of its first building, and the
  // scheme of the building's first floor with the unit's polygon in it, the current layer.
  void Scheme() {
    Properties();
    UnitScheme();
  }
  // The unit and its scheme over the cadastre of Properties().
  void UnitScheme() {
    std::int32_t building = 0;
    ASSERT_TRUE(Cad().Imoti().FindImotByGrId(buildingPolygon_, building));
    unit_ = Numbered(502, 123, 1, 7, 0);
    TSDImotApData unit;
    Cad().Imoti().GetImotAp(unit_, unit);
    unit.docarea = 64.5;
    unit.oldident = "стар 7";
    unit.prednaz = 1;
    Cad().Imoti().EditImotAp(unit_, unit, false);
    const std::int32_t owner = Person("Елена Собственик", "7501016666");
    const std::int32_t user = Person("Петко Наемател", "8501017777");
    Right(unit_, owner, 1, calendar::DayOfDate({2025, 1, 1}), std::nullopt, "51");
    Right(unit_, user, 3, calendar::DayOfDate({2025, 1, 1}), std::nullopt, "52");
    TSDFloorData floor;
    floor.ImotID = building;
    floor.Etaj = 1;
    floor.Name = "Етаж 1";
    const std::int32_t floorId = Cad().Floors().AddFloor(floor, true, true);
    scheme_ = doc_->GetFloorsLayer(floorId);
    ASSERT_TRUE(scheme_);
    ASSERT_EQ(doc_->CurrentLID(), scheme_->LID);
    ASSERT_TRUE(doc_->BeginRedaction({2900, 2900, 3100, 3100}));
    const TUPoint inside{3005, 3006};
    ASSERT_EQ(0,
              PG_Generate(scheme_->Get_PG(), &apartment_, kApartmentClass, &inside, CSDFloorsObject::kApartmentType));
    Floors().SetApartment(apartment_, unit_);
    ASSERT_TRUE(doc_->ApplyRedaction());
  }
  CSDFloorsObject& Floors() { return *doc_->RegisterOf<CSDFloorsObject>(scheme_->LID); }
  // The document of the typed number, printed from the page of one property.
  // The typed number searched: found with no message, or refused with `message` alone.
  template <class Dialog>
  void ExpectSearch(Dialog& dialog, const std::string& typed, const std::string& message) {
    messages_.clear();
    dialog.edImotNomer->setText(QString::fromStdString(typed));
    const bool found = dialog.FindButtonClick();
    EXPECT_EQ(found, message.empty());
    EXPECT_EQ(dialog.Found(), found);
    EXPECT_EQ(messages_, found ? Lines{} : Lines{message});
  }
  template <class Dialog>
  Lines Printed(Dialog& dialog, const std::string& number) {
    dialog.edImotNomer->setText(QString::fromStdString(number));
    EXPECT_TRUE(dialog.FindButtonClick());
    EXPECT_TRUE(dialog.Print()) << ::testing::PrintToString(messages_);
    const auto files = Files(reports_);
    EXPECT_EQ(files.size(), 1u);
    if (files.empty()) return {};
    const Lines lines = Read(files.back());
    ExpectWholeRowsAndNoFillers(lines, number);
    return lines;
  }

  std::filesystem::path templates_, reports_;
  TWordReportForm::OpenDocument previousOpen_;
  std::optional<std::string> previousTmp_;
  std::int32_t issuer_ = 0, ownId_ = 0;
  int own_ = 0, neighbour_ = 0, buildingPolygon_ = 0;
  TLayer* scheme_ = nullptr;  // of Scheme()
  std::int32_t unit_ = 0;
  int apartment_ = 0;
};

constexpr int kContourType = 1;

// The sketches with regulation: the cadastre of SketchTest and the regulation layer's contours,
// assignments and places to be added.
class RegulationSketchTest : public SketchTest {
protected:
  CSDRegulacia& Reg() { return *doc_->RegisterOf<CSDRegulacia>(kRegulationLid); }
  std::int32_t Contour(int info, int regkv, int regpar, int regzap, double regdate, double grarea) {
    TSDRegConturiData data;
    data.eknm = doc_->EKNM;
    data.regnum = 1;
    data.regkv = regkv;
    data.regpar = regpar;
    data.regzap = regzap;
    data.regdate = regdate;
    data.grarea = grarea;
    return Reg().Conturi().AddContur(data, info);
  }
  void Assign(std::int32_t contour, std::int32_t property, double area) {
    Reg().Otrejdania().AddOtrejdane({doc_->EKNM, contour, property, 0, 0, area});
  }
  void Place(std::int32_t contour, std::int32_t property, int number, double area) {
    Reg().PriMesta().AddPriMesto({doc_->EKNM, number, contour, property, 0, 0, area});
  }
  // The cadastre of the property sketch and, on the regulation layer, contour 12.IV over the
  // first property with contour 12 east of it and contour 13 apart; 502.123 and a third property
  // 502.125 are assigned to 12.IV (the later number first), 502.123 also to 12 with a place there,
  // 502.124 is to be added to 12.IV.
  void Regulation() {
    Properties();
    third_ = Land(502, 125, Polygon({6000, 6000}, 10, 10), 100);
    Right(third_, Person("Иван Трети", "6001015555"), 1, calendar::DayOfDate({2024, 1, 1}), std::nullopt, "31");
    regLayer_ = doc_->GetLayer(kRegulationLid, true);
    ASSERT_TRUE(regLayer_);
    ASSERT_NE(doc_->RegisterOf<CSDRegulacia>(kRegulationLid), nullptr);
    contourA_ = Polygon(*regLayer_, kContourType, {1000, 2000}, 60, 30);
    contourB_ = PolygonBeside(*regLayer_, kContourType, contourA_, {1000, 2000}, 60, 30);
    contourC_ = Polygon(*regLayer_, kContourType, {8000, 8000}, 20, 20);
    idA_ = Contour(contourA_, 12, 4, 77, calendar::DayOfDate({2024, 3, 1}), 1800);
    idB_ = Contour(contourB_, 12, 0, 0, 0, 1800.04);
    Contour(contourC_, 13, 1, 5, 0, 400);
    Assign(idA_, third_, 300);
    Assign(idA_, ownId_, 1100.25);
    Assign(idB_, ownId_, 100);
    Place(idB_, ownId_, 1, 12.5);
    std::int32_t neighbourId = 0;
    ASSERT_TRUE(Cad().Imoti().FindImotByGrId(neighbour_, neighbourId));
    Place(idA_, neighbourId, 2, 40);
  }
  TLayer* regLayer_ = nullptr;
  std::int32_t third_ = 0, idA_ = 0, idB_ = 0;
  int contourA_ = 0, contourB_ = 0, contourC_ = 0;
};

}  // namespace reports_test
