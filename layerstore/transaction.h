// One transaction on a layer's database, rolled back unless committed: every multi-row change of
// the layer database (commit, rollback, undo of a group, versioning of one row) happens whole or
// not at all. Inside an open transaction it is a savepoint of the table layer.
#pragma once

#include "platform/db/database.h"

class TTransaction {
public:
  explicit TTransaction(db::Database& database) : database_(database) { database_.begin(); }
  ~TTransaction() {
    if (open_) {
      try {
        database_.rollback();
      } catch (...) {
        // The exception that ends the transaction is the one to report.
      }
    }
  }
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  void Commit() {
    database_.commit();
    open_ = false;
  }

private:
  db::Database& database_;
  bool open_ = true;
};
