// Adding and rewriting the rows of APARTS.
#include "app/core/semantic/pad/sd_pad_aparts.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "app/core/semantic/pad/pad_owner_filter.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

std::int32_t CSDPadAparts::AddApart(const TSDPadApartData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padApartColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов апартамент с код %d: %s", data.CODE, inner);
                },
                &Raise<ESDPadApartKeyViolation>);
}

void CSDPadAparts::EditApart(std::int32_t id, const TSDPadApartData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padApartColumns(), data); },
      semantic::format("Не е намерен апартамент с ID = %d", id),
      [&](const char* inner) {
        return semantic::format("Грешка при редактиране на апартамент с id = %d: %s", id, inner);
      },
      &Raise<ESDPadApartKeyViolation>);
}

namespace {

std::string apartOwnersStatement(const std::string& conditions) {
  return std::string(
             "SELECT ap.nomer AS ApNomer, ap.vid AS ApVid, ap.predn AS ApPredn, ap.constr AS ApConstr, "
             "ap.godina AS ApGodina, ap.vids AS ApVids, ap.docarea AS ApDocArea, ap.dops AS ApDops, "
             "ap.addret AS ApEt, ap.addrap AS ApApart, sgr.nomer AS SgradaNum, sgr.et AS SgradaEts, "
             "sgr.et1 AS SgradaEt1s, ") +
         pad::kOwnerColumns + ", a.docid1 AS ApIdealCh, a.docid2 AS ApIdealZn, " + pad::kDocumentColumns +
         " FROM IMOTI im LEFT JOIN IZDATELI izd ON im.docizd_id = izd.id"
         " LEFT JOIN ADDRESS addr ON addr.id = im.address_id LEFT JOIN ULIC u ON u.id = addr.ulic_id,"
         " PERSONS p, SGRADI sgr, APARTS ap, AP_OWN a"
         " WHERE a.apart_id = ap.id AND a.person_id = p.id AND ap.sgrada_id = sgr.id AND sgr.imot_id = im.id" +
         conditions + " ORDER BY addr.mahala, u.name, addr.addrnum, addr.addrwh, sgr.nomer, ap.addret, ap.addrap";
}

}  // namespace

std::unique_ptr<db::Query> CSDPadAparts::QueryApartOwnersReport() { return OpenQuery(apartOwnersStatement({}), {}); }

std::unique_ptr<db::Query> CSDPadAparts::QueryApartOwners(const pad::OptionalInt& person,
                                                          const pad::OptionalInt& street, const std::string& number,
                                                          const std::string& entrance) {
  pad::Params params;
  const auto conditions = pad::addressConditions(person, street, number, entrance, true, "addr", params);
  return OpenQuery(apartOwnersStatement(pad::joinConditions(conditions, " AND ")), params);
}
