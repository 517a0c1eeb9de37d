// How a filtered list narrows its rows to a typed text.
#pragma once

enum TFilterType { ftFirstLetter = 0, ftStarting = 1, ftContaining = 2, ftEqual = 3 };

// The filter kinds stored as numbers in the settings: 1 first letter, 2 starting, else containing.
inline TFilterType int2filtertype(int n) {
  if (n == 1) return ftFirstLetter;
  if (n == 2) return ftStarting;
  return ftContaining;
}
