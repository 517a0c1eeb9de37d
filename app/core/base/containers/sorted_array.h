// NxSortedArray: the import error lists and the sketch's neighbours, a TLocalArray of class objects
// that counts as sorted from construction. Sort is the lists' own quicksort, so that equal items
// (errors of one line) come out in the order the users have always seen; owners that change the
// order key sort again with force.
#pragma once

#include <cstdint>
#include <utility>

#include "utils/local_array.h"

template <typename T>
class NxSortedArray : public TLocalArray<T, 1> {
public:
  NxSortedArray() : TLocalArray<T, 1>(0, 1) {}

  // Ascending by T's less-than; without force the items are taken as already in order.
  void Sort(bool force) {
    if (force && this->Count() > 1) QuickSort(0, this->Count() - 1);
  }

private:
  void QuickSort(std::int32_t lo, std::int32_t hi) {
    T* items = this->Items();
    const T pivot = items[(lo + hi) / 2];
    std::int32_t i = lo, j = hi;
    do {
      while (items[i] < pivot) ++i;
      while (pivot < items[j]) --j;
      if (i <= j) {
        std::swap(items[i], items[j]);
        ++i, --j;
      }
    } while (i <= j);
    if (lo < j) QuickSort(lo, j);
    if (i < hi) QuickSort(i, hi);
  }
};
