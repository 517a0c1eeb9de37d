// NXRS_Err_cl: every failure of the bitmap library but a user's stop. The message is the name of the
// operation that failed, the help context the reason below; no file name or system text is added.
#pragma once

#include "utils/exception.h"

// The reasons the bitmap library fails for, as its callers read them from the help context.
enum NXRS_Reason_en {
  NXRS_CREATE = 2,           // a file cannot be created
  NXRS_SHORT_READ = 3,       // a read returned fewer bytes than asked
  NXRS_SHORT_WRITE = 4,      // a write wrote fewer bytes than asked
  NXRS_BAD_ARGUMENT = 5,     // invalid argument or unsupported file
  NXRS_NO_STORAGE = 6,       // neither pixels in memory nor a backing file
  NXRS_TOO_LARGE = 7,        // too large for a device-dependent bitmap
  NXRS_CORNER_OUTSIDE = 8,   // the corner of a pixel window lies outside the bitmap
  NXRS_CONTROL_POINTS = 12,  // too few control points, or lists of different lengths
  NXRS_NO_BAND = 13,         // not even one row fits into a band's budget
  NXRS_NO_OWN_FILE = 14,     // writing into the own backing file when none is open
  NXRS_PIXEL_OUTSIDE = 15,   // a pixel position outside the bitmap
  NXRS_NO_BAND_BUFFER = 17,  // band access without a band buffer
  NXRS_NO_DRAW_BANDS = 18,   // no bands could be planned for drawing
  NXRS_PALETTE = 19,         // the device did not realise the palette
  NXRS_OPEN = 20500,         // a file cannot be opened for reading and writing
};

class NXRS_Err_cl : public Exception {
public:
  NXRS_Err_cl(int reason, const char* operationName) : Exception(operationName, reason) {}
};
