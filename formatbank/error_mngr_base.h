// The sink of the syntax errors a reader finds; the import engine's error list implements it.
#pragma once

#include <string>

namespace formatbank {

class TErrorMngrBase {
public:
  // line counted from 1; column from 1 (0: an empty rest of line); code 100-143; severity 0-2.
  virtual void AddSynError(int line, int column, int code, int severity) = 0;
  // A file that could not be written where no exception can tell it (a writer's destructor).
  virtual void AddFileError(const std::string& message) = 0;

protected:
  ~TErrorMngrBase() = default;
};

// The sink of an import run: the engine and the mappings add the problems of the graphic and of the
// semantic data they find while writing a map. `layer` is the layer id (-1: a layer the import does
// not know); `line` the file's line (0: none).
class TErrorMngrBase2 : public TErrorMngrBase {
public:
  virtual void AddGraphError(int line, int column, int layer, const std::string& text, int severity) = 0;
  // A problem of the semantic data; `table` is not kept.
  virtual void AddSemError(int line, int column, int table, const std::string& text, int severity) = 0;
  // A problem of a table's row or column, `table` as the file or the register names it.
  virtual void AddTableError(int line, const std::string& table, const std::string& text, int severity) {
    AddSemError(line, 0, 0, text, severity);
  }

protected:
  ~TErrorMngrBase2() = default;
};

}  // namespace formatbank
