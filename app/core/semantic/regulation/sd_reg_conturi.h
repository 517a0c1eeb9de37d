// The regulation contours (table RegConturi): the planned plots of the regulation plan, each bound
// to its polygon of the regulation layer by its Info in gr_id. Every row added, and every row whose
// deletion was asked for, during a redaction is logged; at its end the contours whose polygon did
// not survive go, with their assignments and places to be added.
#pragma once

#include <cstdint>
#include <memory>

#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "app/core/semantic/regulation/sd_reg_base.h"
#include "layerstore/prim_kind.h"

class CadastreMapLink;
namespace db {
class Query;
}

class ESDRegconturiKeyViolation : public ESemanticData {
public:
  ESDRegconturiKeyViolation() : ESemanticData("Вече съществува регулационнен контур с този кадастрален номер.") {}
};

class CSDRegConturi : public CSDRegBase, public CSDTransactEmulator {
public:
  static constexpr int kPolygonKind = prim_kind::Polygon;

  // `map` answers for the regulation layer; it may be null: no polygon is known then, so no area is
  // taken and no label refreshed.
  CSDRegConturi(CSDBase* owner, CadastreMapLink* map);

  // The contour of polygon `grId` (the record's own gr_id is not used). A non-zero grarea is
  // stored; 0 takes the polygon's area, or none during an import. A number or a polygon that has a
  // contour already raises ESDRegconturiKeyViolation and adds nothing.
  std::int32_t AddContur(const TSDRegConturiData& data, std::int32_t grId);
  // ESemanticData "Не е намерен регулационнен контур с ID = <id>" when there is none.
  void GetContur(std::int32_t id, TSDRegConturiData& data);
  // Rewrites every field, grarea and gr_id included; with `keepNulls` (a sheet's save of what the
  // user changed) a null column stays null where the record brings back what it reads as. A key
  // taken by another contour raises ESDRegconturiKeyViolation and changes nothing.
  void EditContur(std::int32_t id, const TSDRegConturiData& data, bool refreshLabel, bool keepNulls = false);
  void UpdateConturArea(std::int32_t id, double area);
  // The contours of order `order` whose date is `from` take the date `to`; the others keep theirs.
  void MoveOrderDate(std::int32_t order, double from, double to);
  // False, with `id` 0, when the polygon has no contour or the table cannot be read.
  bool FindConturByGrId(std::int32_t grId, std::int32_t& id);
  bool GetConturByGrId(std::int32_t grId, std::int32_t& id, TSDRegConturiData& data);
  // The contours of the record's eknm and regnum, and of its regkv, regpar and regnn where they are
  // not 0, in number order; null when the table cannot be read.
  std::unique_ptr<db::Query> QueryConturiByNumber(const TSDRegConturiData& number);
  // Logs the contour for deletion at the end of the redaction; the row stays until then.
  void RequestDeleteContur(std::int32_t id);
  // The contour with its assignments and places to be added, in one transaction.
  void DeleteContur(std::int32_t id);
  // Stops at the first contour that cannot be deleted, with ESemanticData naming it; the log being
  // walked keeps its entries then.
  void EndTransaction(const PrimitiveExists& exists) override;
  bool DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) override;
  void RefreshConturLabel(std::int32_t grId);

private:
  // Puts the table on the row; ESemanticData "Не е намерен ..." when there is none.
  void seek(std::int32_t id);

  CadastreMapLink* map_;
};
