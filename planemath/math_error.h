// The numbered errors of the geometry library (module 64). They are raised as the base `Exception`
// with the code as help context, so that handlers in every library read the code from it.
#pragma once

namespace planemath {

enum ErrorCode : int {
  kErrUndocumented = 16384,   // the module's general error
  kErrDegenerate = 16393,     // singular equations or matrix, zero-length segment, zero vector
  kErrBadInput = 16394,       // too few or inconsistent points, collinear where a turn is needed
  kErrTooManyPoints = 16396,  // a space polyline beyond its vertex limit
  kErrEqualEnds = 16403,      // a segment set from two points equal within its precision
};

// Raises the code with the text of the string tables (or the module's general text and the code).
[[noreturn]] void RaiseError(int code);

// Raises the code with a message of the caller's.
[[noreturn]] void RaiseError(int code, const char* message);

}  // namespace planemath
