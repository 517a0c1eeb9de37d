// ILastSelectedPrimitive: where the primitive properties window remembers, per primitive kind, the
// user-object group and class chosen last. The program's configuration implements it and keeps the
// values from one run to the next.
#pragma once

class ILastSelectedPrimitive {
public:
  virtual ~ILastSelectedPrimitive() = default;
  // 0 when nothing was chosen for the kind.
  virtual int GetLastGroup(short kind) = 0;
  virtual int GetLastUserIndex(short kind) = 0;
  virtual void SetLast(short kind, short group, int userIndex) = 0;
};
