// The question asked before a document that several rows use is changed: Yes changes it for
// every row, No gives the row a copy of its own.
#pragma once

namespace semantic {

inline constexpr const char* kSharedDocCaption = "Оновяване на документ";
inline constexpr const char* kSharedDocQuestion =
    "Този документ се използва на повече от едно място.   Желаете ли да се обнови навсякъде ?";

}  // namespace semantic
