// The group edit of the right sheet.
#include "app/gui/semantic/cadastre/pravo_group_edit.h"

#include <map>
#include <memory>

#include "app/core/semantic/cadastre/doc_question.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "platform/db/query.h"

namespace {

std::optional<std::string> NonEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

template <class T>
void Set(const std::optional<T>& value, T& field) {
  if (value) field = *value;
}

// One right of the run as it will be written.
struct PlannedPravo {
  std::int32_t id = 0;
  TSDPravoData right;
};

// A document the run changes: the new fields and how many of the run's rights name it.
struct PlannedDoc {
  TSDDocData doc;
  long long uses = 0;
};

}  // namespace

pravo::NumberFault ReadPravoGroupValues(const PravoGroupTexts& t, PravoGroupValues& v) {
  v = PravoGroupValues();
  // Each number is read as the single save reads it; an empty edit is no change here.
  TSDPravoData read;
  const pravo::NumberFault fault = pravo::ReadNumbers(t.chpart, t.znpart, t.docarea, read);
  if (fault != pravo::NumberFault::kNone) return fault;
  if (!read.chpart.IsEmpty()) v.chpart = read.chpart.Value();
  if (!read.znpart.IsEmpty()) v.znpart = read.znpart.Value();
  if (!read.docarea.IsEmpty()) v.docarea = read.docarea.Value();
  v.regdate = t.regdate;
  v.pravotype = t.pravotype;
  v.vids = t.vids;
  if (t.pridobivane)
    v.pridobivane = OptionalInt(*t.pridobivane);
  else if (t.pridobivaneCleared)
    v.pridobivane = OptionalInt();
  if (t.enddate) v.enddate = *t.enddate ? OptionalDate(**t.enddate) : OptionalDate();
  v.dop = t.dop;
  v.proj = t.proj;
  v.comment = NonEmpty(t.comment);
  v.doctype = t.doctype;
  v.izdatel = t.izdatel;
  v.docnum = NonEmpty(t.docnum);
  v.doctom = NonEmpty(t.doctom);
  v.docdelo = NonEmpty(t.docdelo);
  v.docreg = NonEmpty(t.docreg);
  v.docbook = NonEmpty(t.docbook);
  v.docdate = t.docdate;
  return fault;
}

void ApplyPravoGroupValues(const PravoGroupValues& v, TSDPravoData& r) {
  Set(v.regdate, r.regdate);
  Set(v.pravotype, r.pravotype);
  Set(v.enddate, r.enddate);
  if (v.chpart) r.chpart.Set(*v.chpart);
  if (v.znpart) r.znpart.Set(*v.znpart);
  Set(v.dop, r.dop);
  Set(v.proj, r.proj);
  if (v.docarea) r.docarea.Set(*v.docarea);
  Set(v.vids, r.vids);
  Set(v.pridobivane, r.pridobivane);
  Set(v.comment, r.comment);
}

bool ApplyPravoGroupDoc(const PravoGroupValues& v, TSDDocData& d) {
  const bool changes =
      v.izdatel || v.doctype || v.docnum || v.doctom || v.docdelo || v.docreg || v.docbook || v.docdate || v.regdate;
  Set(v.izdatel, d.izdatel);
  Set(v.doctype, d.doctype);
  Set(v.docnum, d.docnum);
  Set(v.doctom, d.doctom);
  Set(v.docdelo, d.docdelo);
  Set(v.docreg, d.docreg);
  Set(v.docbook, d.docbook);
  Set(v.docdate, d.docdate);
  Set(v.regdate, d.regdate);
  return changes;
}

PravoGroupResult SavePravoGroup(CSDCadaster& cadaster, const std::vector<std::int32_t>& imoti,
                                const PravoGroupValues& v, const semantic::AskYesNo& ask) {
  CSDPrava& prava = cadaster.Prava();
  CSDDocs& docs = cadaster.Docs();
  std::vector<PlannedPravo> planned;
  std::map<std::int32_t, PlannedDoc> changedDocs;
  for (const std::int32_t imot : imoti) {
    const std::unique_ptr<db::Query> rows = prava.QueryPravaOfImot(static_cast<std::uint32_t>(imot));
    for (bool row = rows->first(); row && !rows->eof(); row = rows->next()) {
      PlannedPravo& p = planned.emplace_back();
      p.id = static_cast<std::int32_t>(rows->fieldByName("id").asInt());
      prava.GetPravo(p.id, p.right);
      ApplyPravoGroupValues(v, p.right);
    }
  }
  TSDDocData probe;
  if (ApplyPravoGroupDoc(v, probe)) {
    for (const PlannedPravo& p : planned) {
      auto [entry, added] = changedDocs.try_emplace(p.right.regdoc);
      if (added) {
        docs.GetDoc(p.right.regdoc, entry->second.doc);
        ApplyPravoGroupDoc(v, entry->second.doc);
      }
    }
  }
  // Asked before the transaction, of the rights the stored parts let through; a right that the
  // run's own changes refuse later makes its document one used outside the run.
  bool everywhere = false;
  {
    std::map<std::int32_t, long long> uses;
    for (const PlannedPravo& p : planned)
      if (changedDocs.contains(p.right.regdoc) && prava.CheckEditedPravo(p.id, p.right) != CSDPrava::kPartsExceed)
        ++uses[p.right.regdoc];
    for (const auto& [doc, count] : uses)
      if (CSDDocs::UseCount(*cadaster.Database, doc) > count) {
        everywhere = ask && ask(semantic::kSharedDocCaption, semantic::kSharedDocQuestion);
        break;
      }
  }
  return semantic::atomically(*cadaster.Database, [&] {
    PravoGroupResult result;
    std::vector<std::pair<PlannedPravo*, std::uint8_t>> written;
    for (PlannedPravo& p : planned) {
      const std::uint8_t code = prava.CheckEditedPravo(p.id, p.right);
      if (code == CSDPrava::kPartsExceed) {
        ++result.refused;
        continue;
      }
      const std::uint8_t accepted = CSDPrava::Accept(static_cast<CSDPrava::TestResult>(code));
      prava.EditPravo(p.id, p.right, accepted);
      written.emplace_back(&p, accepted);
      if (const auto doc = changedDocs.find(p.right.regdoc); doc != changedDocs.end()) ++doc->second.uses;
    }
    result.written = static_cast<int>(written.size());
    std::map<std::int32_t, std::int32_t> copyOf;
    for (const auto& [id, change] : changedDocs) {
      if (change.uses == 0) continue;
      if (everywhere || CSDDocs::UseCount(*cadaster.Database, id) == change.uses)
        docs.EditDoc(id, change.doc);
      else
        copyOf[id] = docs.AddDoc(change.doc);
    }
    for (auto& [p, accepted] : written) {
      const auto copy = copyOf.find(p->right.regdoc);
      if (copy == copyOf.end()) continue;
      p->right.regdoc = copy->second;
      prava.EditPravo(p->id, p->right, accepted);
    }
    return result;
  });
}
