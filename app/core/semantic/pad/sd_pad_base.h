// The base of the nine table objects of the PAD side database: a cadastre-style table object
// (open on first use through the PAD database's alias) with the one way every PAD table adds and
// rewrites rows, turns engine failures into its messages and runs its queries on the PAD folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"
#include "platform/db/value.h"

class CSDPadBase : public CSDCadBase {
public:
  // The owner is the PAD database (CSDPad).
  CSDPadBase(CSDBase* owner, std::string tableName);

protected:
  using Writer = std::function<void(db::Table&)>;
  // The failure text of an operation from the engine's message.
  using Failure = std::function<std::string(const char* engineText)>;
  // Raises the table's own key-violation exception; null for a table without one.
  using KeyViolation = void (*)();
  using Params = std::vector<std::pair<std::string, db::Value>>;

  template <class E>
  [[noreturn]] static void Raise() {
    throw E();
  }

  // Appends a row written by `write` and gives its ID (0 when `readId` is off: the ownership
  // tables have none). A failure cancels the row; an engine failure becomes the key violation or
  // ESemanticData(failure(...)), any other passes unchanged.
  std::int32_t AddRow(const Writer& write, const Failure& failure, KeyViolation keyViolation, bool readId = true);
  // Rewrites the row with that ID, found on the primary index unless it is current already (or
  // always, with `alwaysSearch`); ESemanticData(notFound) when there is none. Failures as AddRow.
  void EditRow(std::int32_t id, const Writer& write, const std::string& notFound, const Failure& failure,
               KeyViolation keyViolation, bool alwaysSearch = false);
  // The statement over the PAD folder, opened with its parameters bound; null when it fails (the
  // reason stays with the statement: callers show an empty list). ESemanticData when the table
  // cannot be opened.
  std::unique_ptr<db::Query> OpenQuery(const std::string& sql, const Params& params);

private:
  template <class Body>
  auto guarded(Body&& body, const Failure& failure, KeyViolation keyViolation);
};
