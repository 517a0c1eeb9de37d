// The columns of the register queries and the texts of their cells: the register, each table of
// the cadastre and of the regulation plan, and the two PAD reports. The texts follow the dialog's
// options (the ordinance the classifier codes come from, how a code is shown, the EKATTE before a
// number, hidden whole shares) and read the classifiers and a property's data through caches, so
// that a repaint costs no query for a pair or a property read before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/gui/semantic/common/field_texts.h"

class CMapDocument;
class CSDCadaster;
class CSDRegulacia;
class TDBHintGrid;
namespace db {
class Field;
}

class TSpravkiTexts {
public:
  // The tables of the "По таблица" page, by the index of their list.
  enum CadastreTable { kImoti, kPersons, kDocs, kOgr, kServituti, kGeosets, kUlici, kMestnosti, kIzdateli };
  enum RegulationTable { kRegConturi, kZapovedi, kOtrejdania, kPriMesta };
  enum PadReport { kPadImoti, kPadAparts };

  explicit TSpravkiTexts(CMapDocument& document) : document_(document) {}

  CMapDocument& Document() const { return document_; }
  // Takes the current layer's register (EMapDocument when there is none): its database, and the
  // cadastre or the regulation it is, as the document knows it.
  void TakeCurrentRegister();
  // Null when the register is of another kind.
  CSDCadaster* Cadastre() const { return cadastre_; }
  CSDRegulacia* Regulation() const { return regulation_; }
  // The current layer's database (its kind decides which texts are made), the classifier caches,
  // the ordinance and the display mode.
  CRepFieldTexts Texts;
  // The regulation classifier's text (raising ESemanticData for a missing code); the current
  // regulation database's classifier when empty.
  std::function<std::string(int type, int code)> RegClfDescr;
  bool Ekatte = false;    // the EKATTE before the register's numbers
  bool HideIdeal = true;  // whole shares (1/1) are not shown

  // The text of a cadastre classifier code by the ordinance and the display mode.
  std::string GetNomenText(int type5, int type14, int code5, int code14);
  std::string GetRegNomenText(int type, int code);

  // The columns of each grid over the grid's data set; a column whose field the rows lack is left out.
  void AddRegisterColumns(TDBHintGrid& grid);
  void AddTableColumns(TDBHintGrid& grid, int table);
  void AddPadColumns(TDBHintGrid& grid, int report);
  // Hides every column of the grid.
  static void ClearColumns(TDBHintGrid& grid);
  // The property read last is forgotten (its database was changed or closed).
  void ForgetImot() { imotId_ = -1; }

  // The cell texts; each is empty where its value or its database is missing.
  std::string ImotNumberGetText(const db::Field& field);
  std::string ImotKindGetText(const db::Field& field);
  std::string AreaGetText(const db::Field& field);
  std::string ImotAddressGetText(const db::Field& field);
  std::string VidtGetText(const db::Field& field);
  std::string NtpGetText(const db::Field& field);
  std::string WtypeGetText(const db::Field& field);
  std::string FuncGetText(const db::Field& field);
  std::string DocDateGetText(const db::Field& field);
  std::string FloorsGetText(const db::Field& field);
  std::string IntegerGetText(const db::Field& field);
  std::string LegalGetText(const db::Field& field);
  std::string PrednazGetText(const db::Field& field);
  std::string StringGetText(const db::Field& field);
  std::string DocTypeGetText(const db::Field& field);
  std::string IzdatelGetText(const db::Field& field);
  std::string ImotIdGetText(const db::Field& field);
  std::string OgrTypeGetText(const db::Field& field);
  std::string OgrStatusGetText(const db::Field& field);
  std::string ServTypeGetText(const db::Field& field);
  std::string PrefixNameGetText(const db::Field& field);
  std::string PointKindGetText(const db::Field& field);
  std::string PointXGetText(const db::Field& field);
  std::string PointYGetText(const db::Field& field);
  std::string PointHeightGetText(const db::Field& field);
  std::string RegConturGetText(const db::Field& field);
  std::string RegZapovedGetText(const db::Field& field);
  std::string OtrGetText(const db::Field& field);
  std::string NzastrGetText(const db::Field& field);
  std::string HzastrGetText(const db::Field& field);
  std::string PmStatusGetText(const db::Field& field);
  std::string IdealPartGetText(const db::Field& field);

private:
  // The property of the identifier, read from the row when it is a row of the properties table
  // itself, else from the database, once for each new identifier.
  const TSDImotCommonData& Imot(CSDCadaster& cadastre, const db::Field& field, std::int32_t id);
  std::string NomenText(const db::Field& field, int type);
  std::string RegNomenText(const db::Field& field, int type);
  // The geodetic point of the row's GR_ID in the current layer; false when it is gone.
  bool FindPoint(const db::Field& field);

  CMapDocument& document_;
  CSDCadaster* cadastre_ = nullptr;
  CSDRegulacia* regulation_ = nullptr;
  std::int32_t imotId_ = -1;
  TSDImotCommonData imot_;
};
