// The delivery of an accepted table row to its typed callback: each value of the row converted to
// the type of its parameter, the row's line last. Shared by the readers of the formats with
// tables; internal to the library.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "formatbank/base_reader.h"
#include "formatbank/table_element.h"
#include "formatbank/variant.h"
#include "utils/state_val.h"

namespace formatbank::table_row {

// A row value as the argument type of its callback (a variant cast).
template <class T>
T ValueAs(TBaseReader& reader, const Variant& v);

// Texts and dates passed by reference are lent to the callback, not copied.
template <>
inline const std::string& ValueAs<const std::string&>(TBaseReader&, const Variant& v) {
  static const std::string kEmpty;
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : kEmpty;
}

template <>
inline const TDateTime& ValueAs<const TDateTime&>(TBaseReader&, const Variant& v) {
  const auto* d = std::get_if<TDateTime>(&v);
  return d ? *d : kNullDate;
}

template <>
inline std::int64_t ValueAs<std::int64_t>(TBaseReader&, const Variant& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? *i : kMissingInt;
}

template <>
inline int ValueAs<int>(TBaseReader& reader, const Variant& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<int>(*i);  // 32 bits checked on reading
  // A text field that carries an integer code.
  if (const auto* s = std::get_if<std::string>(&v)) return reader.QStrToInt(*s);
  return kMissingInt;
}

template <>
inline double ValueAs<double>(TBaseReader&, const Variant& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return kMissingReal;
}

template <>
inline TDateTime ValueAs<TDateTime>(TBaseReader&, const Variant& v) {
  const auto* d = std::get_if<TDateTime>(&v);
  return d ? *d : kNullDate;
}

template <>
inline bool ValueAs<bool>(TBaseReader&, const Variant& v) {
  const auto* b = std::get_if<bool>(&v);
  return b && *b;
}

// A flag whose field was empty or refused reaches the callback as not stated.
template <>
inline PartVals::StateVal<bool> ValueAs<PartVals::StateVal<bool>>(TBaseReader&, const Variant& v) {
  const auto* b = std::get_if<bool>(&v);
  return b ? PartVals::StateVal<bool>(*b) : PartVals::StateVal<bool>();
}

// The type a value is converted to for a parameter: const references kept, the rest by value.
template <class P>
using Arg =
    std::conditional_t<std::is_reference_v<P> && std::is_const_v<std::remove_reference_t<P>>, P, std::decay_t<P>>;

// A row value: a copy of it, or where it was read, in its element of the structure.
inline const Variant& RowValue(const Variant& v) { return v; }
inline const Variant& RowValue(const TableElement& e) { return e.value; }

template <class Reader, class Value, class... Args, std::size_t... I>
void DeliverRow(Reader& reader, void (Reader::*put)(Args...), const Value* values, int line,
                std::index_sequence<I...>) {
  using Params = std::tuple<Args...>;
  (reader.*put)(ValueAs<Arg<std::tuple_element_t<I, Params>>>(reader, RowValue(values[I]))..., line);
}

// Calls a table callback with one converted value per field and the line last; values holds
// one per parameter before the line.
template <class Reader, class Value, class... Args>
void Deliver(Reader& reader, void (Reader::*put)(Args...), const Value* values, int line) {
  DeliverRow(reader, put, values, line, std::make_index_sequence<sizeof...(Args) - 1>());
}

}  // namespace formatbank::table_row
