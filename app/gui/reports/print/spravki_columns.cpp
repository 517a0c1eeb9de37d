// The columns of the register queries and their cell texts.
#include "app/gui/reports/print/spravki_columns.h"

#include <cstdio>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/pad/pad_columns.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_fit.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/user_objects.h"
#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/db/table.h"

namespace {

using S = TSpravkiTexts;
using R = CRepFieldTexts;

// Registration documents of these kinds carry no date and no share.
constexpr int kNoDocumentKinds[] = {0, 9};

struct Column {
  const char* field;
  const char* title;
  std::string (S::*own)(const db::Field&) = nullptr;
  std::string (R::*shared)(const db::Field&) = nullptr;
  const char* booleans = "Да;Не";  // the texts of a Boolean field without a handler
};
using Columns = std::vector<Column>;

const Columns kRegister = {
    {"Identm", "Нов идентификатор", &S::ImotNumberGetText},
    {"OldIdent", "Стар пл. №, парцел, квартал"},
    {"Identi", "Вид на имота", &S::ImotKindGetText},
    {"DocArea", "Площ", &S::AreaGetText},
    {"Et", "Брой етажи", &S::FloorsGetText},
    {"AddrEt", "Номер на етажа"},
    {"Func", "Трайно предназначение", &S::FuncGetText},
    {"NTP", "Начин на трайно ползване", &S::NtpGetText},
    {"AddrNum", "Адрес (на имота)", &S::ImotAddressGetText},
    {"OwnerName", "Име, презиме, фамилия, наименовение"},
    {"OwnerEgn", "ЕГН, БУЛСТАТ, ЕКАТТЕ"},
    {"Person_id", "Адрес (на собственика)", nullptr, &R::PersonAddressText},
    {"DocType", "Вид (на акта)", &S::DocTypeGetText},
    {"IzdName", "Издател, № и дата, Съд. вид на регистъра, № на том и партида", nullptr, &R::DocumentText},
    {"PravoType", "Вид на правото", nullptr, &R::PravotypeText},
    {"Srok", "Срок", nullptr, &R::DateText},
    {"Vids", "Вид собственост", nullptr, &R::VidsText},
    {"IdealCh", "Идеална част", &S::IdealPartGetText},
    {"Identa", "№ на партидата в имотния регистър", nullptr, &R::EmptyText},
};

const Columns kCadastreTables[] = {
    {{"EKNM", "ЕКНМ"},
     {"IDENTM", "Идентификатор", &S::ImotNumberGetText},
     {"OLDIDENT", "Стар номер"},
     {"IDENTI", "Вид на имота", &S::ImotKindGetText},
     {"GRAREA", "Площ", &S::AreaGetText},
     {"ADDRNUM", "Адрес", &S::ImotAddressGetText},
     {"VIDT", "Вид територия", &S::VidtGetText},
     {"NTP", "НТП", &S::NtpGetText},
     {"WTYPE", "Начин на възстановяване", &S::WtypeGetText},
     {"VAVOD", "Въвод във владение"},
     {"CONSTR", "Конструкция на сграда", nullptr, &R::ConstrText},
     {"FUNC", "Функционално предназначение", &S::FuncGetText},
     {"GOD", "Година на построяване", nullptr, &R::DateText},
     {"ET", "Брой етажи", &S::FloorsGetText},
     {"BRPOM", "Брой помещения", &S::IntegerGetText},
     {"LEGAL", "Законност", &S::LegalGetText},
     {"PREDNAZ", "Предназначение на самост. обект в сграда", &S::PrednazGetText}},
    {{"PERSON", "ЕГН/БУЛСТАТ"},
     {"SUBTYPE", "Вид на субекта", nullptr, &R::SubtypeText},
     {"NAME", "Име"},
     {"COUNTRY", "Държава", &S::StringGetText},
     {"EKNM", "ЕКНМ"},
     {"ZIP", "Пощенски код"},
     {"DEAD", "Починал"},
     {"FIRMREG", "Данни за регистрация на фирма"}},
    {{"EKNM", "ЕКНМ"},
     {"DOCTYPE", "Тип на документа", &S::DocTypeGetText},
     {"DOCNUM", "Номер"},
     {"DOCDATE", "Дата", &S::DocDateGetText},
     {"DOCTOM", "Том"},
     {"DOCDELO", "Дело"},
     {"DOCREG", "Регистър"},
     {"DOCBOOK", "Книга"},
     {"IZDATEL", "Издател", &S::IzdatelGetText}},
    {{"IMOT_ID", "Номер на имот", &S::ImotIdGetText},
     {"OGRTYPE", "Тип на ограничението", &S::OgrTypeGetText},
     {"REGDATE", "Дата на появяване", nullptr, &R::DateText},
     {"STATUS", "Състояние", &S::OgrStatusGetText}},
    {{"IMOT_ID", "Номер на главен имот", &S::ImotIdGetText},
     {"IMOT_ID1", "Номер на подчинен имот", &S::ImotIdGetText},
     {"SERVTYPE", "Тип на сервитута", &S::ServTypeGetText},
     {"REGDATE", "Дата на появяване", nullptr, &R::DateText},
     {"WIDTH", "Ширина в метри"},
     {"AREA", "Площ"}},
    {{"NOMER", "Номер на геодезична точка"},
     {"GR_ID", "X", &S::PointXGetText},
     {"ID", "Y", &S::PointYGetText},
     {"MST", "Височина", &S::PointHeightGetText},
     {"MAPSHEET", "Номер на картен лист (мащаб 1:5000)"},
     {"SGN", "Вид на точката", &S::PointKindGetText},
     {"POSTR", "Година на построяване", nullptr, &R::DateText},
     {"IZRAVNENA", "Изравнена"},
     {"MX", "Точност по x"},
     {"MY", "Точност по y"},
     {"MH", "Точност по h"},
     {"CEN", "Подземен център", nullptr, nullptr, "Има;Няма"},
     {"ONO", "Стар номер"}},
    {{"EKNM", "ЕКНМ"}, {"NAME", "Име", &S::PrefixNameGetText}},
    {{"EKNM", "ЕКНМ"}, {"NAME", "Име", &S::PrefixNameGetText}},
    {{"EKNM", "ЕКНМ"}, {"NAME", "Име"}},
};

const Columns kRegulationTables[] = {
    {{"EKNM", "ЕКНМ"},
     {"ID", "Номер на контура", &S::RegConturGetText},
     {"REGZAP", "Заповед за появяване №", &S::RegZapovedGetText},
     {"ENDDATE", "Дата на преуст. на съществ.", nullptr, &R::DateText},
     {"ENDZAP", "Заповед за преуст. на съществ.", &S::RegZapovedGetText},
     {"OTR", "Вид територия по отр.", &S::OtrGetText},
     {"NZASTR", "Начин на застрояване", &S::NzastrGetText},
     {"HZASTR", "Характер на застрояване", &S::HzastrGetText},
     {"GRAREA", "Площ", &S::AreaGetText},
     {"COMMENT", "Коментар"}},
    {{"EKNM", "ЕКНМ"},
     {"DOCNUM", "Номер"},
     {"REGDATE", "Дата", nullptr, &R::DateText},
     {"IZDATEL", "Издател", &S::IzdatelGetText}},
    {{"EKNM", "ЕКНМ"},
     {"REG_ID", "Регулационен парцел", &S::RegConturGetText},
     {"CAD_ID", "Имот", &S::ImotNumberGetText},
     {"MASIV", "Масив"},
     {"AREA", "Площ", &S::AreaGetText}},
    {{"EKNM", "ЕКНМ"},
     {"PRI_NUM", "Номер"},
     {"REG_ID", "Регулационен парцел", &S::RegConturGetText},
     {"CAD_ID", "Имот", &S::ImotNumberGetText},
     {"STATUS", "Данни за уредени сметки по регул.", &S::PmStatusGetText},
     {"DOC_ID", "Номер на документ", &S::RegZapovedGetText},
     {"AREA", "Площ", &S::AreaGetText}},
};

// The PAD reports' columns as the PAD searches show them, but the share by the dialog's rule.
Columns PadReportColumns(const std::vector<TPadColumn>& pad) {
  Columns columns;
  for (const TPadColumn& c : pad) {
    if (std::string_view(c.field) == "IdealCh")
      columns.push_back({c.field, c.title, &S::IdealPartGetText});
    else
      columns.push_back({c.field, c.title, nullptr, c.text});
  }
  return columns;
}

// A cell text never raises into a paint or an export: a failed text is an empty cell.
TFieldTextHandler Guarded(std::function<std::string(const db::Field&)> text) {
  return [text = std::move(text)](const db::Field& field) -> std::string {
    try {
      return text(field);
    } catch (...) {
      return {};
    }
  };
}

TFieldTextHandler BooleanText(const std::string& pair) {
  const std::size_t split = pair.find(';');
  return [yes = pair.substr(0, split), no = pair.substr(split + 1)](const db::Field& field) {
    return field.isNull() ? std::string() : field.asBool() ? yes : no;
  };
}

void AddColumns(TDBHintGrid& grid, S& texts, const Columns& columns) {
  S::ClearColumns(grid);
  db::DataSet* rows = grid.DataSet();
  for (const Column& column : columns) {
    TFieldTextHandler handler;
    if (column.own)
      handler = Guarded([&texts, text = column.own](const db::Field& f) { return (texts.*text)(f); });
    else if (column.shared)
      handler = Guarded([&texts, text = column.shared](const db::Field& f) { return (texts.Texts.*text)(f); });
    else if (const db::Field* field = rows ? rows->findField(column.field) : nullptr;
             field && field->type() == db::FieldType::Boolean)
      handler = BooleanText(column.booleans);
    AddGridColumn(grid, column.field, column.title, std::move(handler));
  }
  grid_fit::FitColumns(grid);
}

std::optional<std::int64_t> IntOf(db::DataSet& row, const char* name) {
  const db::Field* field = row.findField(name);
  if (!field || field->isNull()) return std::nullopt;
  return field->asInt();
}
std::int32_t CodeOf(db::DataSet& row, const char* name) {
  return static_cast<std::int32_t>(IntOf(row, name).value_or(0));
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool IsNoDocumentKind(std::int64_t kind) {
  for (const int no : kNoDocumentKinds)
    if (kind == no) return true;
  return false;
}

// The NAME of the dictionary row with the key, empty when there is none.
std::string NameOfKey(db::Table& table, std::int64_t key) {
  if (!table.indexName().empty()) table.setIndexName("");
  return table.findKey({key}) ? table.fieldByName("NAME").asString() : std::string();
}

}  // namespace

void TSpravkiTexts::TakeCurrentRegister() {
  Texts.SD = document_.GetCurrentSD();
  const int lid = document_.CurrentLID();
  cadastre_ = document_.RegisterOf<CSDCadaster>(lid);
  regulation_ = document_.RegisterOf<CSDRegulacia>(lid);
}

std::string TSpravkiTexts::GetNomenText(int type5, int type14, int code5, int code14) {
  return Texts.GetClfFieldText(type5, type14, code14, code5);
}

std::string TSpravkiTexts::GetRegNomenText(int type, int code) {
  CSDRegulacia* regulation = Regulation();
  struct Store {
    TSpravkiTexts& texts;
    CSDRegulacia* regulation;
    std::string GetDescr(int t, int c, bool) {
      if (texts.RegClfDescr) return texts.RegClfDescr(t, c);
      return regulation ? regulation->Clf().GetDescr(t, c) : std::string();
    }
  } store{*this, regulation};
  return ClfDisplayText(Texts.DisplayMode, code,
                        GetCachedClfText(Texts.RegClfCache, static_cast<std::uint8_t>(type), code, store));
}

void TSpravkiTexts::ClearColumns(TDBHintGrid& grid) {
  for (int i = 0; i < grid.model()->columnCount(); ++i) grid.setColumnHidden(i, true);
}

void TSpravkiTexts::AddRegisterColumns(TDBHintGrid& grid) { AddColumns(grid, *this, kRegister); }

void TSpravkiTexts::AddTableColumns(TDBHintGrid& grid, int table) {
  if (Cadastre() && table >= 0 && table < static_cast<int>(std::size(kCadastreTables)))
    AddColumns(grid, *this, kCadastreTables[table]);
  else if (Regulation() && table >= 0 && table < static_cast<int>(std::size(kRegulationTables)))
    AddColumns(grid, *this, kRegulationTables[table]);
  else
    ClearColumns(grid);
}

void TSpravkiTexts::AddPadColumns(TDBHintGrid& grid, int report) {
  static const Columns reports[] = {PadReportColumns(PadImotColumns()), PadReportColumns(PadApartColumns())};
  if (report >= 0 && report < static_cast<int>(std::size(reports)))
    AddColumns(grid, *this, reports[report]);
  else
    ClearColumns(grid);
}

const TSDImotCommonData& TSpravkiTexts::Imot(CSDCadaster& cadastre, const db::Field& field, std::int32_t id) {
  if (id == imotId_) return imot_;
  imotId_ = -1;
  db::DataSet& row = field.dataSet();
  if (&row == &cadastre.Imoti().Table()) {
    // The grid walks the properties table itself: a search on it would move the grid's rows.
    imot_ = {};
    semantic::readRow(row, semantic::imotNumberColumns(), imot_);
    semantic::readRow(row, semantic::imotCommonColumns(), imot_);
  } else {
    cadastre.Imoti().GetImotCommon(id, imot_);
  }
  imotId_ = id;
  return imot_;
}

std::string TSpravkiTexts::ImotNumberGetText(const db::Field& field) {
  if (field.isNull()) return {};
  if (CSDCadaster* cadastre = Cadastre()) {
    const auto id = IntOf(field.dataSet(), "ID");
    if (!id) return {};
    const std::string number = ImotNumber::ImotNumberToStr(Imot(*cadastre, field, static_cast<std::int32_t>(*id)));
    if (!Ekatte) return number;
    char text[32];
    std::snprintf(text, sizeof text, " %.5d.", document_.EKNM);
    return text + number;
  }
  if (Regulation()) {
    CSDCadaster* cadastre = document_.RegisterOf<CSDCadaster>(kCadastreLid);
    if (!cadastre) return {};
    return ImotNumber::ImotNumberToStr(Imot(*cadastre, field, static_cast<std::int32_t>(field.asInt())));
  }
  return {};
}

std::string TSpravkiTexts::ImotKindGetText(const db::Field& field) {
  if (!Cadastre()) return {};
  db::DataSet& row = field.dataSet();
  TSDImotBaseData number;
  number.eknm = document_.EKNM;
  number.identm = CodeOf(row, "Identm");
  number.identi = CodeOf(row, "Identi");
  number.identn = CodeOf(row, "Identn");
  number.identa = CodeOf(row, "Identa");
  return ImotNumber::GetImotKindName(number);
}

std::string TSpravkiTexts::AreaGetText(const db::Field& field) {
  db::DataSet& row = field.dataSet();
  if (CSDCadaster* cadastre = Cadastre()) {
    const auto id = IntOf(row, "ID");
    if (!id) return {};
    const bool object =
        ImotNumber::GetImotKind(Imot(*cadastre, field, static_cast<std::int32_t>(*id))) == ImotNumber::kSelfContained;
    const db::Field* area = row.findField(object ? "DOCAREA" : "GRAREA");
    return !area || area->isNull() ? std::string() : Printed("%.1f", area->asFloat());
  }
  if (Regulation()) return Printed("%.1f", field.isNull() ? 0.0 : field.asFloat());
  return {};
}

std::string TSpravkiTexts::ImotAddressGetText(const db::Field& field) {
  CSDCadaster* cadastre = Cadastre();
  db::DataSet& row = field.dataSet();
  if (!cadastre || row.eof()) return {};
  const auto id = IntOf(row, "ID");
  if (!id) return {};
  return ImotNumber::GetAddressText(Imot(*cadastre, field, static_cast<std::int32_t>(*id)), cadastre->Mestnosti(),
                                    cadastre->Ulici());
}

std::string TSpravkiTexts::VidtGetText(const db::Field& field) {
  if (!Cadastre()) return {};
  db::DataSet& row = field.dataSet();
  return GetNomenText(1, 14, CodeOf(row, "VIDT"), CodeOf(row, "VIDT_N14"));
}

std::string TSpravkiTexts::NtpGetText(const db::Field& field) {
  if (!Cadastre()) return {};
  db::DataSet& row = field.dataSet();
  return GetNomenText(2, 13, CodeOf(row, "NTP"), CodeOf(row, "NTP_N14"));
}

std::string TSpravkiTexts::NomenText(const db::Field& field, int type) {
  if (field.isNull() || !Cadastre()) return {};
  const auto code = static_cast<int>(field.asInt());
  return GetNomenText(type, type, code, code);
}

std::string TSpravkiTexts::WtypeGetText(const db::Field& field) { return NomenText(field, 3); }
std::string TSpravkiTexts::PrednazGetText(const db::Field& field) { return NomenText(field, 7); }
std::string TSpravkiTexts::DocTypeGetText(const db::Field& field) { return NomenText(field, 8); }
std::string TSpravkiTexts::OgrTypeGetText(const db::Field& field) { return NomenText(field, 9); }
std::string TSpravkiTexts::ServTypeGetText(const db::Field& field) { return NomenText(field, 16); }

std::string TSpravkiTexts::FuncGetText(const db::Field& field) {
  if (!Cadastre()) return {};
  db::DataSet& row = field.dataSet();
  if (CodeOf(row, "IDENTA") != 0) {
    const int code = CodeOf(row, "PREDNAZ");
    return GetNomenText(7, 7, code, code);
  }
  if (CodeOf(row, "IDENTN") != 0) return GetNomenText(6, 15, CodeOf(row, "FUNC"), CodeOf(row, "FUNC_N14"));
  return GetNomenText(1, 14, CodeOf(row, "VIDT"), CodeOf(row, "VIDT_N14"));
}

std::string TSpravkiTexts::DocDateGetText(const db::Field& field) {
  if (IsNoDocumentKind(IntOf(field.dataSet(), "DOCTYPE").value_or(0))) return {};
  return Texts.DateText(field);
}

std::string TSpravkiTexts::FloorsGetText(const db::Field& field) {
  db::DataSet& row = field.dataSet();
  if (CodeOf(row, "IDENTA") != 0) {
    const auto floors = IntOf(row, "Bret");
    return floors ? std::to_string(*floors) : std::string();
  }
  const auto above = IntOf(row, "ET"), below = IntOf(row, "ET1");
  if (!above && !below) return {};
  return std::to_string(above.value_or(0) + below.value_or(0));
}

std::string TSpravkiTexts::IntegerGetText(const db::Field& field) {
  return field.isNull() ? std::string() : std::to_string(field.asInt());
}

std::string TSpravkiTexts::LegalGetText(const db::Field& field) {
  if (field.isNull()) return {};
  switch (field.asInt()) {
    case 0: return "Няма данни";
    case 1: return "Незаконна";
    case 2: return "Законна";
    default: return {};
  }
}

std::string TSpravkiTexts::StringGetText(const db::Field& field) { return field.asString(); }

std::string TSpravkiTexts::IzdatelGetText(const db::Field& field) {
  if (field.isNull()) return {};
  if (CSDCadaster* cadastre = Cadastre()) {
    cadastre->Izdateli().Open();
    return NameOfKey(cadastre->Izdateli().Table(), field.asInt());
  }
  if (CSDRegulacia* regulation = Regulation()) {
    regulation->Izdateli().Open();
    return NameOfKey(regulation->Izdateli().Table(), field.asInt());
  }
  return {};
}

std::string TSpravkiTexts::ImotIdGetText(const db::Field& field) {
  CSDCadaster* cadastre = Cadastre();
  if (field.isNull() || !cadastre) return {};
  return ImotNumber::ImotNumberToStr(Imot(*cadastre, field, static_cast<std::int32_t>(field.asInt())));
}

std::string TSpravkiTexts::OgrStatusGetText(const db::Field& field) {
  if (field.isNull() || !Cadastre()) return {};
  switch (field.asInt()) {
    case 0: return "В сила";
    case 1: return "Проектно";
    case 2: return "Отменено";
    default: return {};
  }
}

std::string TSpravkiTexts::PrefixNameGetText(const db::Field& field) {
  const db::Field* prefix = field.dataSet().findField("PREFIX");
  return (prefix ? prefix->asString() : std::string()) + field.asString();
}

bool TSpravkiTexts::FindPoint(const db::Field& field) {
  TLayer* layer = document_.CurrentLayer;
  const auto grId = IntOf(field.dataSet(), "GR_ID");
  if (!layer || !grId) return false;
  return layer->Get_Prim(prim_kind::GeoPoint)->FindRecord(static_cast<int>(*grId));
}

std::string TSpravkiTexts::PointKindGetText(const db::Field& field) {
  if (!FindPoint(field)) return {};
  TLayer& layer = *document_.CurrentLayer;
  TUserObjects* classes = layer.Get_UO();
  const int userIndex = layer.Get_Prim(prim_kind::GeoPoint)->Get_UserIndex();
  return classes->FindRecord(prim_kind::GeoPoint, userIndex) ? classes->Get_Name() : std::string();
}

std::string TSpravkiTexts::PointXGetText(const db::Field& field) {
  if (!FindPoint(field)) return {};
  return Printed("%.3f",
                 static_cast<TPrimitiveGS&>(*document_.CurrentLayer->Get_Prim(prim_kind::GeoPoint)).Get_Pos().y);
}

std::string TSpravkiTexts::PointYGetText(const db::Field& field) {
  if (!FindPoint(field)) return {};
  return Printed("%.3f",
                 static_cast<TPrimitiveGS&>(*document_.CurrentLayer->Get_Prim(prim_kind::GeoPoint)).Get_Pos().x);
}

std::string TSpravkiTexts::PointHeightGetText(const db::Field& field) {
  if (!FindPoint(field)) return {};
  return Printed("%.2f",
                 static_cast<TPrimitiveGS&>(*document_.CurrentLayer->Get_Prim(prim_kind::GeoPoint)).Get_Height());
}

std::string TSpravkiTexts::RegConturGetText(const db::Field& field) {
  CSDRegulacia* regulation = Regulation();
  if (field.isNull() || !regulation) return {};
  db::DataSet& row = field.dataSet();
  TSDRegConturiData contur;
  if (&row == &regulation->Conturi().Table()) {
    // The grid walks the contours table itself: its row is the contour.
    contur.regnum = CodeOf(row, "REGNUM");
    contur.regkv = CodeOf(row, "REGKV");
    contur.regpar = CodeOf(row, "REGPAR");
    contur.regnn = CodeOf(row, "REGNN");
  } else {
    regulation->Conturi().GetContur(static_cast<std::int32_t>(field.asInt()), contur);
  }
  return FormatRegKvPar(contur);
}

std::string TSpravkiTexts::RegZapovedGetText(const db::Field& field) {
  CSDRegulacia* regulation = Regulation();
  if (field.isNull() || !regulation) return {};
  db::DataSet& row = field.dataSet();
  db::Table& orders = regulation->Zapovedi().Table();
  if (&row == &orders) return row.fieldByName("DOCNUM").asString();
  const std::int64_t id = field.asInt();
  if (id == 0) return {};
  regulation->Zapovedi().Open();
  if (!orders.indexName().empty()) orders.setIndexName("");
  return orders.findKey({id}) ? orders.fieldByName("DOCNUM").asString() : std::string();
}

std::string TSpravkiTexts::RegNomenText(const db::Field& field, int type) {
  if (field.isNull() || !Regulation()) return {};
  return GetRegNomenText(type, static_cast<int>(field.asInt()));
}

std::string TSpravkiTexts::OtrGetText(const db::Field& field) { return RegNomenText(field, 1); }
std::string TSpravkiTexts::NzastrGetText(const db::Field& field) { return RegNomenText(field, 2); }
std::string TSpravkiTexts::HzastrGetText(const db::Field& field) { return RegNomenText(field, 3); }
std::string TSpravkiTexts::PmStatusGetText(const db::Field& field) { return RegNomenText(field, 4); }

std::string TSpravkiTexts::IdealPartGetText(const db::Field& field) {
  if (field.isNull()) return {};
  db::DataSet& row = field.dataSet();
  const db::Field& whole = row.fieldByName("IdealZn");
  const double denominator = whole.isNull() ? 0 : whole.asFloat();
  if (IsNoDocumentKind(IntOf(row, "DocType").value_or(0)) || denominator == 0) return {};
  if (HideIdeal && denominator == 1) return {};
  return Texts.IdealPartText(field);
}
