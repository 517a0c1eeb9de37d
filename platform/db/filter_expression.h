// The filter texts of data sets, parsed by our own grammar so that nothing the user typed is pasted
// into SQL: field names, integer, float and quoted-string literals (also NULL), = <> < > <= >=,
// AND OR NOT and parentheses. A table turns the tree into SQL with bound values; a query result
// evaluates it row by row. Comparing with NULL or '' tests for a blank field, as stored texts have no
// empty form.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field_def.h"
#include "platform/db/value.h"

namespace db {

class FilterExpression {
public:
  // DbError FilterSyntax on bad text; an empty or blank text gives nullptr (no filter).
  static std::shared_ptr<const FilterExpression> parse(std::string_view text);
  ~FilterExpression();

  // Appends the SQL of the expression over the columns of `fields`, values as '?' into params.
  // DbError UnknownField for a name that is not a field.
  void appendSql(const std::vector<FieldDef>& fields, std::string& sql, std::vector<Value>& params) const;
  // Three-valued result over a row (a field position gives its value); only true passes.
  bool accepts(const std::vector<FieldDef>& fields, const std::function<Value(int)>& valueAt) const;
  // The same with the positions of the fields it names found once (fieldPositions), for a caller
  // that tests many rows. DbError UnknownField for a name that is not a field.
  std::vector<int> fieldPositions(const std::vector<FieldDef>& fields) const;
  bool accepts(const std::vector<int>& positions, const std::function<Value(int)>& valueAt) const;
  // Over a row's values by field position, read in place.
  bool accepts(const std::vector<int>& positions, const std::vector<Value>& values) const;

  struct Node;

private:
  FilterExpression(std::unique_ptr<Node> root, std::vector<std::string> fields);
  std::unique_ptr<Node> root_;
  std::vector<std::string> fields_;  // the field sides, by slot
};

// Appends a double-quoted SQL identifier.
void appendIdentifier(std::string& sql, std::string_view name);
// The position of a field by case-insensitive name, -1 when missing.
int findFieldPosition(const std::vector<FieldDef>& fields, std::string_view name);
// ASCII case-insensitive equality of names.
bool sameName(std::string_view a, std::string_view b);

}  // namespace db
