// The group runs of the restriction sheet.
#include "app/gui/semantic/cadastre/ogr_group_save.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "app/core/semantic/cadastre/doc_question.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "layerstore/prim_kind.h"
#include "platform/db/query.h"
#include "shapecore/selected_prims.h"

namespace encumbrance {

namespace {

// One restriction of an edit run as it will be written.
struct PlannedOgr {
  std::int32_t id = 0;
  // Its regdoc and enddoc keep the stored document ids until the write phase replaces them.
  TSDOgrData ogr;
  TSDDocData reg;
  // Stays false when the group values leave the document equal to the stored one; such a document
  // is neither written nor copied.
  bool regChanged = false;
  bool writeEnd = false;  // a new cancellation document, or a changed one
  TSDDocData end;         // a new one when the restriction had no cancellation document
};

// Only reads: it works out each restriction's final state in memory, so that sharing can be judged
// and the user asked before the transaction. Each property should appear once in `imoti`, since a
// repeated one would count its document uses twice in DocsUsedOutside.
std::vector<PlannedOgr> PlanEdit(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti,
                                 const OgrGroupValues& values) {
  std::vector<PlannedOgr> planned;
  for (std::int32_t imot : imoti) {
    const std::unique_ptr<db::Query> rows = cadaster.Ogr().QueryOgrOfImot(imot);
    for (bool row = rows->first(); row; row = rows->next()) {
      PlannedOgr p;
      p.id = static_cast<std::int32_t>(rows->fieldByName("id").asInt());
      cadaster.Ogr().GetOgr(p.id, p.ogr);
      cadaster.Docs().GetDoc(p.ogr.regdoc, p.reg);
      const TSDDocData stored = p.reg;
      ApplyGroupDoc(values.reg, values.regSet, p.reg);
      p.regChanged = !(p.reg == stored);
      // Taken from the stored row, as it decides below between changing the existing cancellation
      // document and creating one.
      const bool hadEnd = p.ogr.enddoc != 0;
      if (values.withEnd) {
        p.writeEnd = true;
        if (hadEnd) {
          cadaster.Docs().GetDoc(p.ogr.enddoc, p.end);
          const TSDDocData storedEnd = p.end;
          ApplyGroupDoc(values.end, values.endSet, p.end);
          p.writeEnd = !(p.end == storedEnd);
        } else {
          // With no stored document to merge into, the entered one is taken whole and writeEnd
          // stays true.
          p.end = values.end;
        }
      }
      ApplyGroupOgr(values, hadEnd, p.ogr);
      planned.push_back(std::move(p));
    }
  }
  return planned;
}

// The documents the run changes that rows outside it use too.
std::set<std::int32_t> DocsUsedOutside(CSDCadaster& cadaster, const std::vector<PlannedOgr>& planned) {
  // Compares a document's uses within the run with its uses in the whole database. If document 7
  // serves three planned rows and UseCount gives 4, then 4 > 3 and it is used outside; with a
  // UseCount of 3 the run may change it freely.
  std::map<std::int32_t, long long> runUses;
  std::set<std::int32_t> changed;
  for (const PlannedOgr& p : planned) {
    // Uses are counted even where the document does not change, otherwise the run's own rows would
    // look like outside ones.
    ++runUses[p.ogr.regdoc];
    if (p.regChanged) changed.insert(p.ogr.regdoc);
    // 0 means that there is no cancellation document yet; one made in this run cannot be shared.
    if (p.ogr.enddoc == 0) continue;
    ++runUses[p.ogr.enddoc];
    if (p.writeEnd) changed.insert(p.ogr.enddoc);
  }
  std::set<std::int32_t> outside;
  for (std::int32_t doc : changed)
    if (CSDDocs::UseCount(*cadaster.Database, doc) > runUses[doc]) outside.insert(doc);
  return outside;
}

}  // namespace

std::vector<std::int32_t> SelectedImoti(CSDCadaster& cadaster, const CSelectedPrims& selection) {
  std::vector<std::int32_t> imoti;
  for (const THilightPrimInfo& entry : selection) {
    std::int32_t id = 0;
    // The cheap tests come first, so the lookup that fills id is made only for polygons of the
    // cadastre's layer.
    if (entry.IsSet && entry.LayerId == cadaster.Number && entry.Kind == prim_kind::Polygon &&
        cadaster.Imoti().FindImotByGrId(entry.Info, id))
      imoti.push_back(id);
  }
  // std::unique drops only adjacent repeats, so the sort must come first: 9, 4, 9 becomes 4, 9, 9
  // and then 4, 9.
  std::sort(imoti.begin(), imoti.end());
  imoti.erase(std::unique(imoti.begin(), imoti.end()), imoti.end());
  return imoti;
}

int GroupCreateOgr(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, const OgrGroupValues& values) {
  cadaster.Docs().Open();
  return semantic::atomically(*cadaster.Database, [&] {
    int written = 0;
    for (std::int32_t imot : imoti) {
      TSDOgrData ogr = NewGroupOgr(values, imot);
      // A document only when the user entered one.
      if (!values.regSet.empty()) ogr.regdoc = cadaster.Docs().AddDoc(values.reg);
      if (values.withEnd) ogr.enddoc = cadaster.Docs().AddDoc(values.end);
      cadaster.Ogr().AddOgr(ogr);
      ++written;
    }
    return written;
  });
}

int GroupEditOgr(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti, const OgrGroupValues& values,
                 const semantic::AskYesNo& ask) {
  std::vector<PlannedOgr> planned = PlanEdit(cadaster, imoti, values);
  std::set<std::int32_t> outside = DocsUsedOutside(cadaster, planned);
  // Yes empties the set, so every document is edited in place. No, or a missing `ask`, keeps it,
  // and the listed documents are copied.
  if (!outside.empty() && ask && ask(semantic::kSharedDocCaption, semantic::kSharedDocQuestion)) outside.clear();
  return semantic::atomically(*cadaster.Database, [&] {
    // The copy each shared document got in this run, for the rows after the first.
    std::map<std::int32_t, std::int32_t> copyOf;
    // Gives the id the row must point to afterwards. If document 7 is used outside and two rows
    // need it changed, the first adds a copy, say 31, and the second finds 31 in copyOf and edits
    // it; both rows end up with 31 while 7 stays as it was.
    const auto write = [&](std::int32_t id, const TSDDocData& doc) {
      if (!outside.contains(id)) {
        cadaster.Docs().EditDoc(id, doc);
        return id;
      }
      const auto made = copyOf.find(id);
      if (made != copyOf.end()) {
        cadaster.Docs().EditDoc(made->second, doc);
        return made->second;
      }
      return copyOf[id] = cadaster.Docs().AddDoc(doc);
    };
    int written = 0;
    for (PlannedOgr& p : planned) {
      if (p.regChanged) p.ogr.regdoc = write(p.ogr.regdoc, p.reg);
      if (p.writeEnd) p.ogr.enddoc = p.ogr.enddoc != 0 ? write(p.ogr.enddoc, p.end) : cadaster.Docs().AddDoc(p.end);
      // Comes after both documents, because the row is stored with the ids they have just been
      // given.
      cadaster.Ogr().EditOgr(p.id, p.ogr);
      ++written;
    }
    return written;
  });
}

}  // namespace encumbrance
