// The save of documents with their row.
#include "app/gui/semantic/cadastre/doc_save.h"

#include "app/core/semantic/cadastre/doc_question.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "utils/message_box.h"

namespace docsave {

bool AskSharedDocument(const std::string& caption, const std::string& text) {
  return MessageBoxes::Show(text, caption, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) ==
         MessageBoxes::IDYES;
}

TDocWrite PlanDocWrite(CSDDocs& docs, std::int32_t id, const TSDDocData& data, const semantic::AskYesNo& ask) {
  if (id == 0) return {TDocWrite::kAdd, 0, data};
  const auto share = static_cast<semantic::ShareCount>(docs.IsDocShared(static_cast<std::uint32_t>(id)));
  const bool copy =
      share == semantic::kShared && !(ask && ask(semantic::kSharedDocCaption, semantic::kSharedDocQuestion));
  return {copy ? TDocWrite::kCopy : TDocWrite::kEdit, id, data};
}

TDocWrite PlanRowDoc(CSDDocs& docs, std::int32_t id, bool entered, const TSDDocData& data,
                     const semantic::AskYesNo& ask) {
  if (id == 0 && !entered) return {TDocWrite::kNone, 0, data};
  return PlanDocWrite(docs, id, data, ask);
}

std::vector<std::int32_t> SaveDocsAndRow(CSDCadaster& cadaster, const std::vector<TDocWrite>& docs,
                                         const std::function<void(const std::vector<std::int32_t>& docIds)>& writeRow) {
  cadaster.Docs().Open();
  return semantic::atomically(*cadaster.Database, [&] {
    std::vector<std::int32_t> ids;
    ids.reserve(docs.size());
    for (const TDocWrite& doc : docs) {
      if (doc.kind == TDocWrite::kNone) {
        ids.push_back(0);
      } else if (doc.kind == TDocWrite::kEdit) {
        cadaster.Docs().EditDoc(doc.id, doc.data);
        ids.push_back(doc.id);
      } else {
        ids.push_back(cadaster.Docs().AddDoc(doc.data));
      }
    }
    writeRow(ids);
    return ids;
  });
}

}  // namespace docsave
