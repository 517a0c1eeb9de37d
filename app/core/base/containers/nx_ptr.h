// NxPtr: the owning pointer that frees a local object (a query, a table, a stream, a text buffer)
// at the end of its block; NxPtr<char[]> frees an array.
#pragma once

#include <memory>

template <typename T>
using NxPtr = std::unique_ptr<T>;
