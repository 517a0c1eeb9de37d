// The layer between the CAD table imports and the CAD2 and CAD1 mappings, whose contours carry
// numbers: the rows the two formats share (properties, buildings, owners, ownership) over the
// engine's lookup of numbered contours. The formats differ in a few columns and rules, which the
// mappings hand over with each row; the rows themselves are written here once.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/import/cad_table_import.h"
#include "app/core/import/mapped_record.h"
#include "app/core/import/table_records.h"
#include "formatbank/cad1_reader.h"
#include "formatbank/cad2_reader.h"

template <class TReader>
class CCadNumberedImport : public CCadTableImport<TReader> {
  using Base = CCadTableImport<TReader>;

public:
  using Base::Base;

  // A packed property number in decimal.
  bool ParseIdent(const std::string& text, std::int32_t& district, std::int32_t& property, std::int32_t& building,
                  std::int32_t& object) const override;

protected:
  using TDateTime = formatbank::TDateTime;
  using Base::EnsureImot;

  // Says what of the file the map has no place for.
  void FinishTables() override;

  // The two formats' buildings and streets are the same rows.
  void PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int line) override;
  void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, int line) override;

  // The entry of a property number with a polygon; null, reported, for none.
  TImotLookupData* Entry(std::int64_t number, const char* noGraphics, const char* badGraphics) {
    return this->PolygonEntry(this->ImotByNumber, number, noGraphics, badGraphics);
  }
  // The ID of the property row of an entry, added from its number when it has none.
  std::int32_t EnsureImot(TImotLookupData& entry, std::int64_t number);

  // The columns of a property row the file carries, texts converted.
  struct ImotRow {
    int ident = 0;
    int vidt = 0;
    int ntp = 0;
    std::int32_t mestnost = 0;  // the locality's ID; 0 for none
    int nulic = 0;
    std::string addrnum;
    const std::string* oldident = nullptr;  // null: the file has none, the row keeps its own
  };
  // The columns of a property row both formats have, texts converted.
  static ImotRow ImotColumns(int IDENT, int VIDT, int NTP, int NULIC, const std::string& ADDRNUM);
  // The property row of the entry, made when it has none; the fields the file does not carry keep
  // what the row holds.
  void WriteImot(TImotLookupData& entry, const ImotRow& row);

  struct OwnershipRow {
    int ident = 0;
    int nobekt = 0;
    std::string person;  // the owner's number, as looked up
    table_records::DocumentColumns document;
    int docid1 = 0;
    int docid2 = 0;
    OptionalDouble docarea;
    int vids = 0;
    std::string comment;  // converted; CAD2's NOMAP
    // CAD1 makes the object on any property, CAD2 only on a building.
    bool objectOnAnyProperty = false;
  };
  // The columns of an ownership row both formats have; owner, kind of ownership, area and object
  // rule left.
  static OwnershipRow OwnershipColumns(int IDENT, int NOBEKT, int NVIDD, const std::string& DOCNOM, TDateTime DOCDATE,
                                       int DOCID1, int DOCID2, const std::string& DOCTOM, const std::string& DOCREG,
                                       const std::string& DOCDEL);
  void WriteOwnership(const OwnershipRow& row);

  // Neither format carries a right's end, days, kind of acquiring or marks, nor its kind but
  // ownership.
  void KeepUnsaidOfRight(TSDPravoData& record, const TSDPravoData& held) const override {
    table_records::KeepHeld(record, held, &TSDPravoData::regdate, &TSDPravoData::enddoc, &TSDPravoData::enddate,
                            &TSDPravoData::pravotype, &TSDPravoData::srok, &TSDPravoData::vnum, &TSDPravoData::datatype,
                            &TSDPravoData::pridobivane, &TSDPravoData::proizhod, &TSDPravoData::dop,
                            &TSDPravoData::proj);
  }

  // Nor an owner's country, contacts, full address, remarks, representative or firm.
  void KeepUnsaidOfOwner(std::int32_t id, TSDPersonData& record) override {
    const TSDPersonData held = this->HeldOwner(id);
    // A new owner's country is the file's "BG"; one the map holds (a placeholder has no name) keeps
    // its own.
    if (!held.name.empty()) record.country = held.country;
    table_records::KeepHeld(record, held, &TSDPersonData::fulladdr, &TSDPersonData::tel, &TSDPersonData::email,
                            &TSDPersonData::vnum, &TSDPersonData::mestnost, &TSDPersonData::proizhod,
                            &TSDPersonData::comment, &TSDPersonData::sperson, &TSDPersonData::firmreg);
  }

  // What of the file's rows the map has no place for, said at the end.
  mapped_record::UnkeptColumns Unkept;

private:
  std::int32_t ObjectOf(std::int32_t imot, const OwnershipRow& row, bool& dropped);
};

extern template class CCadTableImport<formatbank::TCAD2Reader>;
extern template class CCadNumberedImport<formatbank::TCAD2Reader>;
extern template class CCadTableImport<formatbank::TCAD1Reader>;
extern template class CCadNumberedImport<formatbank::TCAD1Reader>;
