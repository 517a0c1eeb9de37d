// The exceptions of the exchange readers. They steer the record checks and never leave a reader's
// Execute: EReaderNewLine ends a record whose line ran out, EReaderUnexpectedSym abandons a record
// when resynchronisation met the start of the next one.
#pragma once

#include "utils/exception.h"

namespace formatbank {

class EReaderException : public Exception {
public:
  EReaderException() : Exception(std::string()) {}
};

class EReaderNewLine : public EReaderException {};

class EReaderUnexpectedSym : public EReaderException {};

}  // namespace formatbank
