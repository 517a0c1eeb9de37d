// Recursive-descent parser of filter texts and the two ways of applying them.
#include "platform/db/filter_expression.h"

#include <cctype>

#include "platform/db/cyrillic_collation.h"
#include "platform/db/db_error.h"

namespace db {

// One tree node for both uses of a filter: writing SQL and testing rows. And and Or own two
// children, Not owns one and leaves right null, and Compare is a leaf that uses only the fields
// below op.
struct FilterExpression::Node {
  enum class Kind { And, Or, Not, Compare } kind;
  std::unique_ptr<Node> left, right;  // Not uses left
  // Compare: each side is a field name or a literal.
  std::string op;
  std::string leftField, rightField;  // empty for a literal side
  // Slots number the field sides in the order they were parsed, so a row test can index a list of
  // positions instead of looking names up. A literal side keeps -1. In "a = 1 OR b = a" the slots
  // are a 0, b 1, a 2.
  int leftSlot = -1, rightSlot = -1;  // of a field side, in the expression's field list
  Value leftValue, rightValue;
};

namespace {

using Node = FilterExpression::Node;

// The position shown is one-based and counts bytes, so a two-byte Cyrillic letter advances it by
// two. An error at the end of a three-byte text is reported at position 4.
[[noreturn]] void syntaxError(std::string_view text, std::size_t at, const std::string& what) {
  throw DbError(DbErrorKind::FilterSyntax,
                "Грешка във филтъра \"" + std::string(text) + "\" при позиция " + std::to_string(at + 1) + ": " + what);
}

class Parser {
public:
  // Only a view is kept, so the text must outlive the parser.
  explicit Parser(std::string_view text) : s_(text) {}

  // Precedence comes from the call chain parseOr, parseAnd, parseNot, parseCompare: the deeper the
  // call, the tighter it binds. "a = 1 OR b = 2 AND c = 3" becomes Or(a = 1, And(b = 2, c = 3)).
  std::unique_ptr<Node> parseAll() {
    auto node = parseOr();
    skipBlanks();
    // The grammar stops at the first thing it cannot continue with, so without this check "a = 1 b
    // = 2" would be accepted as just "a = 1".
    if (i_ < s_.size()) syntaxError(s_, i_, "излишен текст");
    return node;
  }

  std::vector<std::string> fields;  // the field sides met, by slot

private:
  // An empty field marks a literal, and NULL is a literal whose value is null.
  struct Operand {
    std::string field;
    Value value;
  };

  void skipBlanks() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }

  // Bytes from 0x80 up count as name characters, which lets UTF-8 names such as Cyrillic ones
  // stand without brackets. The cast matters because isalnum is undefined for negative char
  // values.
  static bool identChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
  }

  // A keyword only when not followed by more name characters ("ANDY" is a field).
  bool keyword(std::string_view word) {
    skipBlanks();
    // The length is tested first so that the compared piece has the word's full size; case is
    // ignored, so "and" works as well as "AND". On failure nothing but blanks has been consumed,
    // and the caller can try another reading.
    if (s_.size() - i_ < word.size() || !sameName(s_.substr(i_, word.size()), word)) return false;
    if (i_ + word.size() < s_.size() && identChar(s_[i_ + word.size()])) return false;
    i_ += word.size();
    return true;
  }

  std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto n = std::make_unique<Node>();
    n->kind = kind, n->left = std::move(l), n->right = std::move(r);
    return n;
  }

  // The loop hangs each new term above the tree built so far, so a chain groups to the left: "x OR
  // y OR z" gives Or(Or(x, y), z).
  std::unique_ptr<Node> parseOr() {
    auto node = parseAnd();
    while (keyword("OR")) node = binary(Node::Kind::Or, std::move(node), parseAnd());
    return node;
  }

  std::unique_ptr<Node> parseAnd() {
    auto node = parseNot();
    while (keyword("AND")) node = binary(Node::Kind::And, std::move(node), parseNot());
    return node;
  }

  std::unique_ptr<Node> parseNot() {
    // NOT recurses into itself, so "NOT NOT a = 1" is accepted, and it covers only the next
    // comparison or parenthesis: "NOT a = 1 AND b = 2" is And(Not(a = 1), b = 2).
    if (keyword("NOT")) return binary(Node::Kind::Not, parseNot(), nullptr);
    skipBlanks();
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      // Parentheses restart at the lowest precedence and leave no node of their own; the shape of
      // the tree carries the grouping.
      auto node = parseOr();
      skipBlanks();
      if (i_ >= s_.size() || s_[i_] != ')') syntaxError(s_, i_, "очаква се \")\"");
      ++i_;
      return node;
    }
    return parseCompare();
  }

  std::unique_ptr<Node> parseCompare() {
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Compare;
    Operand l = parseOperand();
    skipBlanks();
    // Two-character operators must come before their one-character prefixes. With "<" first, "a <=
    // 5" would match "<" and then fail on "=" as an operand.
    static constexpr std::string_view kOps[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (std::string_view op : kOps) {
      if (s_.substr(i_, op.size()) == op) {
        n->op = std::string(op);
        i_ += op.size();
        break;
      }
    }
    if (n->op.empty()) syntaxError(s_, i_, "очаква се сравнение");
    Operand r = parseOperand();
    // Slots are taken before the names are moved out below, and left before right, since slotOf
    // both reads the name and appends it to the list.
    n->leftSlot = slotOf(l.field), n->rightSlot = slotOf(r.field);
    n->leftField = std::move(l.field), n->leftValue = std::move(l.value);
    n->rightField = std::move(r.field), n->rightValue = std::move(r.value);
    return n;
  }

  int slotOf(const std::string& field) {
    if (field.empty()) return -1;
    // A field met twice gets two slots; names are not merged, so the list has exactly one entry
    // per field side.
    fields.push_back(field);
    return static_cast<int>(fields.size()) - 1;
  }

  Operand parseOperand() {
    skipBlanks();
    if (i_ >= s_.size()) syntaxError(s_, i_, "очаква се поле или стойност");
    const char c = s_[i_];
    // Single and double quotes both delimit text literals here, so a name with blanks needs square
    // brackets, as in [Order Date].
    if (c == '\'' || c == '"') return {{}, Value(parseQuoted(c))};
    if (c == '[') {
      const std::size_t end = s_.find(']', i_);
      if (end == std::string_view::npos) syntaxError(s_, i_, "очаква се \"]\"");
      Operand o{std::string(s_.substr(i_ + 1, end - i_ - 1)), {}};
      i_ = end + 1;
      return o;
    }
    // A leading digit, sign or point always starts a number, so a field name beginning with one
    // has to be written in brackets.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') return {{}, parseNumber()};
    // NULL is tried before names because it would otherwise be read as a field called NULL.
    if (keyword("NULL")) return {};
    const std::size_t start = i_;
    while (i_ < s_.size() && identChar(s_[i_])) ++i_;
    if (i_ == start) syntaxError(s_, i_, "очаква се поле или стойност");
    return {std::string(s_.substr(start, i_ - start)), {}};
  }

  // Enters on the opening quote and leaves just past the closing one. A doubled quote stands for
  // one quote character, so 'it''s' yields it's; the other kind of quote needs no doubling.
  std::string parseQuoted(char quote) {
    std::string out;
    for (++i_; i_ < s_.size(); ++i_) {
      if (s_[i_] == quote) {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == quote) {
          out += quote, ++i_;
          continue;
        }
        ++i_;
        return out;
      }
      out += s_[i_];
    }
    syntaxError(s_, i_, "незатворен низ");
  }

  Value parseNumber() {
    const std::size_t start = i_;
    if (s_[i_] == '-' || s_[i_] == '+') ++i_;
    // Blanks may stand between sign and digits: "- 5" is read as -5, because the text to convert
    // is rebuilt below from the sign and the digits without the gap.
    skipBlanks();
    const std::size_t digits = i_;
    bool isFloat = false;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (c == '.' || c == 'e' || c == 'E') {
        isFloat = true, ++i_;
        // A sign belongs to the number only right after the exponent letter: "1e-5" is one number,
        // while in "1-5" the scan stops at the minus.
        if ((c == 'e' || c == 'E') && i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
      } else {
        break;
      }
    }
    if (i_ == digits) syntaxError(s_, start, "очаква се число");
    std::string text(s_.substr(digits, i_ - digits));
    // A plus is dropped, only a minus is put back.
    if (s_[start] == '-') text.insert(0, "-");
    try {
      // The scan accepts loose shapes such as "1.2.3"; the conversion decides whether they are
      // numbers, and its DbError is turned into a syntax error at the number's start. A point or
      // exponent makes the value a double, so "2.0" is a double and "2" an integer.
      const Value v(text);
      return isFloat ? Value(v.asDouble()) : Value(v.asInt());
    } catch (const DbError&) {
      syntaxError(s_, start, "грешно число");
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// A blank test: a comparison of a field with NULL or ''.
bool isBlankLiteral(const std::string& field, const Value& v) {
  return field.empty() && (v.isNull() || (v.kind() == Value::Kind::Text && v.rawText().empty()));
}

// Turns a missing name into an UnknownField error, so the code after it can index with the result.
int fieldAt(const std::vector<FieldDef>& fields, const std::string& name) {
  const int pos = findFieldPosition(fields, name);
  if (pos < 0) throw DbError(DbErrorKind::UnknownField, "Полето \"" + name + "\" не съществува");
  return pos;
}

void appendOperand(const std::vector<FieldDef>& fields, const std::string& field, const Value& v, std::string& sql,
                   std::vector<Value>& params) {
  if (field.empty()) {
    sql += '?';
    params.push_back(v);
  } else {
    // The name written is the one from the field definition, not the user's spelling, and it is
    // quoted as an identifier.
    appendIdentifier(sql, fields[fieldAt(fields, field)].name);
  }
}

// Every node is wrapped in its own parentheses, so SQL precedence cannot regroup the tree: "NOT a
// = 1" gives (NOT ("a" = ?)). Operands are visited left to right, which keeps params in the order
// of the question marks.
void appendNodeSql(const Node& n, const std::vector<FieldDef>& fields, std::string& sql, std::vector<Value>& params) {
  switch (n.kind) {
    case Node::Kind::And:
    case Node::Kind::Or:
      sql += '(';
      appendNodeSql(*n.left, fields, sql, params);
      sql += n.kind == Node::Kind::And ? " AND " : " OR ";
      appendNodeSql(*n.right, fields, sql, params);
      sql += ')';
      return;
    case Node::Kind::Not:
      sql += "(NOT ";
      appendNodeSql(*n.left, fields, sql, params);
      sql += ')';
      return;
    case Node::Kind::Compare: break;
  }
  const bool blankRight = isBlankLiteral(n.rightField, n.rightValue);
  const bool blankLeft = isBlankLiteral(n.leftField, n.leftValue);
  // Only = and <> become blank tests, because "= NULL" is never true in SQL. The other operators
  // go on to the ordinary form with the literal bound. A blank test binds no value for the blank
  // literal: "Name <> ''" gives ("Name" IS NOT NULL).
  if ((blankLeft || blankRight) && (n.op == "=" || n.op == "<>")) {
    sql += '(';
    if (blankRight)
      appendOperand(fields, n.leftField, n.leftValue, sql, params);
    else
      appendOperand(fields, n.rightField, n.rightValue, sql, params);
    sql += n.op == "=" ? " IS NULL)" : " IS NOT NULL)";
    return;
  }
  sql += '(';
  appendOperand(fields, n.leftField, n.leftValue, sql, params);
  sql += ' ' + n.op + ' ';
  appendOperand(fields, n.rightField, n.rightValue, sql, params);
  sql += ')';
}

// -1 unknown, 0 false, 1 true; numbers compare as numbers, texts in the tables' text order.
int compareValues(const Value& a, const Value& b, const std::string& op) {
  int c;
  // One number is enough to compare both sides as numbers: the text "10" against 9 is greater,
  // though as text it would sort before "9".
  if (a.isNumber() || b.isNumber()) {
    double x, y;
    try {
      x = a.asDouble(), y = b.asDouble();
    } catch (const DbError&) {
      return 0;  // a text that is no number never equals a number
    }
    c = x < y ? -1 : x > y ? 1 : 0;
  } else {
    c = compareText(a.rawText(), b.rawText());
  }
  if (op == "=") return c == 0;
  if (op == "<>") return c != 0;
  if (op == "<") return c < 0;
  if (op == ">") return c > 0;
  if (op == "<=") return c <= 0;
  return c >= 0;
}

// valueAt gives a field's value, or a reference to it where the caller holds the row's values.
template <class ValueAt>
int evaluate(const Node& n, const std::vector<int>& positions, const ValueAt& valueAt) {
  switch (n.kind) {
    case Node::Kind::And: {
      const int l = evaluate(*n.left, positions, valueAt);
      // A false left side settles an And whatever the right side is, so the right one is not
      // evaluated. Unknown does not settle it: unknown AND false is false, unknown AND true stays
      // unknown.
      if (l == 0) return 0;
      const int r = evaluate(*n.right, positions, valueAt);
      return r == 0 ? 0 : (l == 1 && r == 1 ? 1 : -1);
    }
    case Node::Kind::Or: {
      const int l = evaluate(*n.left, positions, valueAt);
      // The mirror of And: true settles it, and unknown OR false stays unknown.
      if (l == 1) return 1;
      const int r = evaluate(*n.right, positions, valueAt);
      return r == 1 ? 1 : (l == 0 && r == 0 ? 0 : -1);
    }
    case Node::Kind::Not: {
      const int v = evaluate(*n.left, positions, valueAt);
      // Unknown stays unknown under NOT, so a row with a null in a rejects both "a = 1" and "NOT a
      // = 1".
      return v < 0 ? -1 : 1 - v;
    }
    case Node::Kind::Compare: break;
  }
  // When valueAt returns by value, the chosen operand is a temporary that this reference keeps
  // alive to the end of the function; when it returns a reference, the row's value is read in
  // place without a copy.
  const Value& l = n.leftSlot < 0 ? n.leftValue : valueAt(positions[static_cast<std::size_t>(n.leftSlot)]);
  const Value& r = n.rightSlot < 0 ? n.rightValue : valueAt(positions[static_cast<std::size_t>(n.rightSlot)]);
  const bool blankRight = isBlankLiteral(n.rightField, n.rightValue);
  const bool blankLeft = isBlankLiteral(n.leftField, n.leftValue);
  if ((blankLeft || blankRight) && (n.op == "=" || n.op == "<>")) {
    // The side opposite the blank literal is tested. Null and empty text both count as blank, and
    // the answer is true or false, never unknown.
    const bool blank = (blankRight ? l : r).isNull() || (blankRight ? l : r).asString().empty();
    return n.op == "=" ? blank : !blank;
  }
  // Must follow the blank test, which has to see nulls; any other comparison with a null is
  // unknown.
  if (l.isNull() || r.isNull()) return -1;
  return compareValues(l, r, n.op);
}

}  // namespace

FilterExpression::FilterExpression(std::unique_ptr<Node> root, std::vector<std::string> fields)
    : root_(std::move(root)), fields_(std::move(fields)) {}
// Defined here, where Node is complete: the unique_ptr needs the full type to delete the tree, and
// the header only declares it.
FilterExpression::~FilterExpression() = default;

std::shared_ptr<const FilterExpression> FilterExpression::parse(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
  Parser parser(text);
  auto root = parser.parseAll();
  // The constructor is private, so make_shared could not reach it; new is called from inside the
  // class instead.
  return std::shared_ptr<const FilterExpression>(new FilterExpression(std::move(root), std::move(parser.fields)));
}

void FilterExpression::appendSql(const std::vector<FieldDef>& fields, std::string& sql,
                                 std::vector<Value>& params) const {
  appendNodeSql(*root_, fields, sql, params);
}

// Gives one position per slot, in slot order. The result fits only this expression and the field
// list it was made from.
std::vector<int> FilterExpression::fieldPositions(const std::vector<FieldDef>& fields) const {
  std::vector<int> positions;
  positions.reserve(fields_.size());
  for (const std::string& name : fields_) positions.push_back(fieldAt(fields, name));
  return positions;
}

bool FilterExpression::accepts(const std::vector<int>& positions, const std::function<Value(int)>& valueAt) const {
  // Unknown is -1 and so does not pass, as in an SQL WHERE clause.
  return evaluate(*root_, positions, valueAt) == 1;
}

bool FilterExpression::accepts(const std::vector<int>& positions, const std::vector<Value>& values) const {
  // The explicit reference return type matters: without it the lambda would return a copy of each
  // value.
  return evaluate(*root_, positions, [&](int pos) -> const Value& { return values[static_cast<std::size_t>(pos)]; }) ==
         1;
}

bool FilterExpression::accepts(const std::vector<FieldDef>& fields, const std::function<Value(int)>& valueAt) const {
  // Looks the names up anew on each call; for many rows, call fieldPositions once and use the
  // overloads taking positions.
  return accepts(fieldPositions(fields), valueAt);
}

void appendIdentifier(std::string& sql, std::string_view name) {
  sql += '"';
  for (char c : name) {
    // A quote inside the name is doubled so it cannot end the identifier early: a"b is written
    // "a""b".
    if (c == '"') sql += '"';
    sql += c;
  }
  sql += '"';
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The first match wins when names differ only in case.
int findFieldPosition(const std::vector<FieldDef>& fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (sameName(fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace db
