// The nomenclature data module of a cadastre database: the live tables of streets (Ulici),
// localities (Mestnosti) and issuers of documents (Izdateli) that the windows' grids and the
// importers edit. A new row gets the next free code of its table (next_code_counter.h); a row
// without EKATTE code gets the map's; a deleted row is first removed from every row that refers to
// it. The handlers run for every post and delete through these tables, whoever makes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/db/table.h"

class CSDBase;
class CadastreMapLink;

namespace semantic {
class NextCodeCounter;
}

class TdmNomen {
public:
  // Code of the data-change notice for the nomenclature dictionaries.
  static constexpr int kNomenChanged = 100;

  // `cadaster` must be a cadastre database ("Невалиден обект подаден на TdmNomen"); `map` gives the
  // EKATTE code of rows posted without one and may be null. The tables are opened; a failure to
  // open leaves them closed.
  TdmNomen(CSDBase* cadaster, CadastreMapLink* map);
  ~TdmNomen();
  TdmNomen(const TdmNomen&) = delete;
  TdmNomen& operator=(const TdmNomen&) = delete;

  // A row named "---" with the next free code; returns its ID. A failure cancels the row and passes on.
  std::int32_t AddUlica(std::int32_t ekatte);
  std::int32_t AddMestnost(std::int32_t ekatte);
  std::int32_t AddIzdatel(std::int32_t ekatte);
  // The same with the caller's code.
  std::int32_t AddUlicaCode(std::int32_t ekatte, std::int32_t code);
  std::int32_t AddMestnostCode(std::int32_t ekatte, std::int32_t code);
  std::int32_t AddIzdatelCode(std::int32_t ekatte, std::int32_t code);
  // The ID of the street with that pair on ULICIUNIQUE, or 0; the table keeps its index.
  std::int32_t FindUlica(std::int32_t ekatte, std::int32_t code);
  // The same for a locality (MESTNOSTIUNIQUE) and an issuer (IZDATELIUNIQUE).
  std::int32_t FindMestnost(std::int32_t ekatte, std::int32_t code);
  std::int32_t FindIzdatel(std::int32_t ekatte, std::int32_t code);

  std::int32_t NextCodUlic();
  std::int32_t NextCodMest();
  std::int32_t NextCodIzd();

  // Deletes the current row of one of the three tables together with the clearing of the
  // references to it, in one transaction: all of it or none of it.
  void DeleteCurrent(db::Table& table);

  // Gives the rows of one of the three tables the codes 1, 2, 3, ... in the table's current order,
  // in one transaction that first moves every code out of the way, so that the unique (EKATTE,
  // code) index never sees two rows with one code midway: all rows renumbered or none. The views
  // are told once. An empty table is left alone.
  void Renumber(db::Table& table);

  // How the views are told that the nomenclature changed (the document manager's notice).
  void SetDataChanged(std::function<void(int code)> notify) { notify_ = std::move(notify); }

  db::Table tblUlici;
  db::Table tblMestnosti;
  db::Table tblIzdateli;

private:
  struct Register;
  static std::int32_t findPair(db::Table& t, const char* index, std::int32_t ekatte, std::int32_t code);
  std::int32_t addPlaceholder(Register& r, std::int32_t ekatte);
  std::int32_t postNew(Register& r, std::int32_t ekatte, std::int32_t code);
  semantic::NextCodeCounter& counter(const Register& r);
  void attach(Register& r);
  Register& registerOf(const db::Table& table);
  void clearReferences(const Register& r, std::int32_t id);

  CSDBase* cadaster_;
  CadastreMapLink* map_;
  std::function<void(int)> notify_;
  std::unique_ptr<Register> streets_, localities_, issuers_;
};
