// The numbered exceptions of the in-house libraries. A code is module × 256 + error (one byte
// each); NxError carries both parts, NXEX_UserBreak marks a stop asked for by the user, SystemError
// carries an operating-system error number. The unit also checks at load time that the Vemra50
// library stands beside the program.
#pragma once

#include <string>

#include "utils/error_codes.h"
#include "utils/exception.h"
#include "utils/pulse.h"

class NxError : public Exception {
public:
  NxError(int module, int error);
  explicit NxError(int code);  // only the low 16 bits count

  int Module() const { return module_; }
  int Error() const { return error_; }
  int RetVal() const { return (module_ << 8) | error_; }
  // Sets the message to the program's text of the code (the generic text: the program has no
  // string table of its own) and returns the exception itself, to raise it in one expression.
  NxError& LoadMessage();
  // The message in a box "Error" with OK and Cancel; returns the button.
  int ShowMessage() const;
  // Nothing for 0; otherwise raises NxError(code) with its message loaded.
  static void Check(int code);

private:
  int module_;
  int error_;
};

// The stop asked for by the user, in the numbered form: always code 0xA003, its help context. It is
// an EUserBreak, so that one catch serves every stop.
class NXEX_UserBreak : public EUserBreak {
public:
  NXEX_UserBreak();
  int RetVal() const { return HelpContext(); }
};

// An operating-system error (errno) with the system's text.
class SystemError : public Exception {
public:
  SystemError();  // takes the current errno
  explicit SystemError(int systemCode);

  int RetVal() const { return systemCode_; }
  SystemError& LoadMessage();
  int ShowMessage() const;
  // When ok is false, raises a SystemError for errno with its message loaded.
  static void Check(bool ok);

private:
  int systemCode_;
};

namespace Errors {

// Raises NxError(0, error) with its message loaded.
[[noreturn]] void Error(int error);
// The program's text of a code: the generic text naming code, module and error.
void LoadMessage(int code, std::string& text);
// Shows the reason in a box "Abnormal termination", asks the application to quit and aborts the
// current operation silently (EAbort).
[[noreturn]] void MessageHalt(int code);
// Turns the status result of a called library into an exception; 0 returns 0.
int Nx_Call(int code);

// The library checked at start: its file name and the folder it must stand in.
std::string Vemra50FileName();
// True when the Vemra50 library loads from the folder (kept loaded for the life of the process).
bool LoadVemra50(const std::string& folder);
// The start-up check: when the library is missing from the folder, says so and ends the process.
void RequireVemra50(const std::string& folder);

}  // namespace Errors

// The silent abort of the class library: ends an operation without a message. A stop as the user's
// is, so that the one catch of a stop ends it too.
class EAbort : public EUserBreak {
public:
  EAbort() { SetMessage("Операцията е прекъсната"); }
};
