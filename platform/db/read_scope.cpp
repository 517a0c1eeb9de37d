// The read transaction of one interactive read.
#include "platform/db/read_scope.h"

#include "platform/db/connection.h"
#include "platform/db/database.h"

namespace db {

ReadScope::ReadScope(Database& database) {
  auto connection = database.sharedConnection();
  if (connection->beginRead()) connection_ = std::move(connection);
}

ReadScope::~ReadScope() {
  if (connection_) connection_->endRead();
}

}  // namespace db
