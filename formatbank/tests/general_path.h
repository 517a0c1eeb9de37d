// A reader with every record read the general way: what the scanners of the common records must
// agree with.
#pragma once

#include <string>

class TProgressMngrBase;

namespace formatbank {
class TErrorMngrBase;
}

namespace formatbank::test {

template <class Reader>
class GeneralPath : public Reader {
public:
  GeneralPath(const std::string& path, TProgressMngrBase* progress, TErrorMngrBase* errors)
      : Reader(path, progress, errors) {
    this->fastRecords_ = false;
  }
};

}  // namespace formatbank::test
