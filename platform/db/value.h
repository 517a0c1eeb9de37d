// One field or parameter value: null, integer, floating point, text or bytes. Every value converts
// to text and back, because callers read and write numbers as text (imports by position, numbers
// typed in search fields).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace db {

class Value {
public:
  enum class Kind { Null, Int, Double, Text, Bytes };

  Value() = default;
  Value(std::nullptr_t) {}
  template <std::integral T>
  Value(T v) : data_(static_cast<std::int64_t>(v)) {}
  Value(double v) : data_(v) {}
  Value(const char* text) : data_(std::string(text)) {}
  Value(std::string text) : data_(std::move(text)) {}
  Value(std::string_view text) : data_(std::string(text)) {}
  // A bytes value (blob or bytes field content), told apart from text.
  static Value bytes(std::string content);

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }

  // Conversions; null gives 0, 0.0, false and "". Text that is not a number raises DbError.
  std::int64_t asInt() const {
    if (const auto* v = std::get_if<std::int64_t>(&data_)) return *v;
    return convertToInt();
  }
  double asDouble() const {
    if (const auto* v = std::get_if<double>(&data_)) return *v;
    return convertToDouble();
  }
  bool asBool() const;
  std::string asString() const;        // numbers as decimal text, doubles shortest round-trip with '.'
  const std::string& rawText() const;  // the text or bytes held; "" for other kinds

  // In place, keeping the storage of a text or bytes value: a cursor refills the same row values
  // for every row it reads.
  void assignInt(std::int64_t v) {
    if (auto* held = std::get_if<std::int64_t>(&data_))
      *held = v;
    else
      data_.emplace<std::int64_t>(v);
  }
  void assignDouble(double v) {
    if (auto* held = std::get_if<double>(&data_))
      *held = v;
    else
      data_.emplace<double>(v);
  }
  void assignText(std::string_view text);
  void assignBytes(std::string_view bytes);
  void assignNull() { data_.emplace<std::monostate>(); }

  friend bool operator==(const Value&, const Value&) = default;

private:
  std::int64_t convertToInt() const;
  double convertToDouble() const;

  struct ByteString {
    std::string data;
    friend bool operator==(const ByteString&, const ByteString&) = default;
  };
  std::variant<std::monostate, std::int64_t, double, std::string, ByteString> data_;
};

// A double as the shortest text that reads back to the same double, with '.' as the decimal point.
std::string formatDouble(double v);

}  // namespace db
