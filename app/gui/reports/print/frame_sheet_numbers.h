// The numbers a double frame writes: the printed sheet's in its corners and its neighbours' in its
// bands. The frame holds them and its settings dialog edits them.
#pragma once

#include <QString>

struct FrameSheetNumbers {
  QString Current;
  QString Above, Below, Left, Right;
};
