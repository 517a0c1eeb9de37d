// What a table and its cursor (table_cursor.h) share: the aggregates over the table's view, and
// what the cursor asks the table for while it reads, the filter the rows must meet, as text
// turned into SQL and as a callback run on each candidate row.
#pragma once

namespace db {

class FilterExpression;

enum class TableAggregate { Min, Max, Sum, Count };

class TableFilters {
public:
  // The filter text as parsed, or nullptr when no filter text applies.
  virtual const FilterExpression* filterText() const = 0;
  virtual bool hasRowCallback() const = 0;
  // Whether the callback takes the candidate row, which is the table's current row meanwhile.
  virtual bool rowCallbackAccepts() = 0;

protected:
  ~TableFilters() = default;
};

}  // namespace db
