// The sink of the syntax errors a reader finds; the import engine's error list implements it.
#pragma once

namespace formatbank {

class TErrorMngrBase {
public:
  // line counted from 1; column from 1 (0: an empty rest of line); code 100-143; severity 0-2.
  virtual void AddSynError(int line, int column, int code, int severity) = 0;

protected:
  ~TErrorMngrBase() = default;
};

}  // namespace formatbank
