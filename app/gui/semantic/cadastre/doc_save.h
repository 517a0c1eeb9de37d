// Saving a record sheet's documents together with its row (a right, a restriction, an easement).
// The question about a shared document is asked first, while nothing is written and no
// transaction holds the database; then the documents and the row go in one transaction, so that a
// row that fails to write leaves no new document and no changed one behind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/shared_update.h"

class CSDCadaster;
class CSDDocs;

namespace docsave {

// One document of a save, as decided before the write.
struct TDocWrite {
  enum Kind : std::uint8_t {
    kAdd,   // a new document
    kEdit,  // the stored one changed in place (also for every row that shares it)
    kCopy,  // shared, and the others keep it: the row gets a copy of its own
    kNone,  // no document, none entered: the row keeps none (ID 0)
  };
  Kind kind = kAdd;
  std::int32_t id = 0;  // the stored document; 0 for kAdd
  TSDDocData data;
};

// The shared-document question through the program's message boxes: Yes changes it everywhere.
bool AskSharedDocument(const std::string& caption, const std::string& text);

// How the document `id` (0: none yet) is to be written. When other rows use it too, the user is
// asked through `ask` whether to change it everywhere. A failure to count the uses passes on.
TDocWrite PlanDocWrite(CSDDocs& docs, std::int32_t id, const TSDDocData& data,
                       const semantic::AskYesNo& ask = AskSharedDocument);
// As PlanDocWrite, for the document of a row: a row without one (`id` 0: a new row, or one stored
// without) gets none while the user `entered` none.
TDocWrite PlanRowDoc(CSDDocs& docs, std::int32_t id, bool entered, const TSDDocData& data,
                     const semantic::AskYesNo& ask = AskSharedDocument);

// Writes the planned documents in their order, then the row through `writeRow` with the IDs the
// documents are stored under (in the same order), all in one transaction of the cadastre's
// database. Returns those IDs. On any failure everything is rolled back and the failure passes on.
std::vector<std::int32_t> SaveDocsAndRow(CSDCadaster& cadaster, const std::vector<TDocWrite>& docs,
                                         const std::function<void(const std::vector<std::int32_t>& docIds)>& writeRow);

}  // namespace docsave
