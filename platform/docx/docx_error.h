// The exception of the DOCX layer: a Bulgarian message that names the file or the bookmark.
#pragma once

#include "utils/exception.h"

namespace docx {

class DocxError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace docx
