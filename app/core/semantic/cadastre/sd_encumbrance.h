// What the restrictions (OGR) and easements (SERVITUTI) of a cadastre database have in common:
// rows of a property that rest on a registration document and, once cancelled, an end document in
// DOCS. Adds, changes, reads by ID, deletes a row with the documents nothing else uses, deletes every
// row of a property, and lists a property's rows with the type of their registration document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/semantic_error.h"

namespace db {
class Query;
}

class CSDEncumbrance : public CSDCadBase {
protected:
  // The messages of one table, printf formats with the row's ID (%d); those of a failure are the
  // context before the inner message.
  struct Texts {
    const char* notFoundOnRead;
    const char* notFoundOnEdit;
    const char* addFailed;
    const char* editFailed;    // "%d"
    const char* deleteFailed;  // "%d"
  };

  CSDEncumbrance(CSDBase* owner, std::string table, const Texts& texts)
      : CSDCadBase(owner, std::move(table)), texts_(texts) {}

  // The table's own key-violation exception.
  [[noreturn]] virtual void throwKeyViolation() const = 0;

  std::int32_t addRow(const std::function<void(db::Table&)>& write);
  void editRow(std::int32_t id, const std::function<void(db::Table&)>& write);
  // Positions the row for reading; the table's not-found message when there is none.
  db::Table& rowToRead(std::int32_t id);
  void deleteRow(std::int32_t id);
  // Every row whose `column` names the property, in one transaction.
  void deleteRowsOf(const char* column, std::int32_t imotId);
  // The rows selected by `columns` (qualified by "t.") of the property, with "regdoctype".
  std::unique_ptr<db::Query> listOf(const char* columns, std::int32_t imotId);

private:
  void deleteWithDocuments(std::int32_t id);

  Texts texts_;
};
