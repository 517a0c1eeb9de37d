// The exception of the spreadsheet layer: a Bulgarian message that names the file.
#pragma once

#include "utils/exception.h"

namespace xlsx {

class XlsxError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace xlsx
