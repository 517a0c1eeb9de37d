// The documents of a cadastre database (table DOCS), by which rights, restrictions and easements
// are registered or ended; one document may serve several rows. Adds, reads, changes and deletes
// documents, counts their uses, saves a shared one in place or as a copy, removes unused ones.
// Every added document is logged for the redaction like a row of a primitive: one that nothing
// uses when the redaction ends, or when an abandoned one is cleaned up, goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/shared_update.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/sd_transact_emulator.h"

class CSDDocs : public CSDCadBase, public CSDTransactEmulator {
public:
  // A document rests on the rows that name it, never on a primitive.
  static constexpr int kNoPrimitive = 0;

  explicit CSDDocs(CSDBase* owner);

  // The row and its log entry in one transaction (CSDTransactEmulator::InsertLogged).
  std::int32_t AddDoc(const TSDDocData& data);
  void EditDoc(std::int32_t id, const TSDDocData& data);
  void GetDoc(std::int32_t id, TSDDocData& data);
  void DeleteDoc(std::int32_t id);
  // 1 used twice or more (as registration or end document of rights, easements, restrictions),
  // 0 used once, 2 unused.
  std::uint8_t IsDocShared(std::uint32_t id);
  // Asks through `ask` when the document is shared.
  std::int32_t UpdateDoc(std::int32_t id, const TSDDocData& data);
  // The documents nothing refers to, every column.
  std::unique_ptr<db::Query> QueryUnusedDocs();
  // Deletes them; the number deleted. A statement that fails raises.
  int DeleteUnusedDocs();

  void SetQuestion(semantic::AskYesNo ask) { ask_ = std::move(ask); }

  // The documents added since the last end that nothing uses go.
  void EndTransaction(const PrimitiveExists& exists) override;
  bool Survives(const TSDTransactData& entry, const PrimitiveExists& exists) override;
  bool DeleteLoggedEntry(db::Table& table, const TSDTransactData& entry) override;

  // The uses of a document, in one statement of `database`.
  static long long UseCount(db::Database& database, std::int32_t id);
  // Deletes the documents of `ids` that nothing uses any more (0 is no document), in `database`.
  static void DeleteUnused(db::Database& database, const std::vector<std::int64_t>& ids);

private:
  void findDoc(std::int32_t id);

  semantic::AskYesNo ask_;
};
