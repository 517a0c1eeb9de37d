// The one wording of a file that could not be written: a full disk, an input/output failure, a
// refused or read-only place, or memory run out, with the file named (and of the few reads that
// fail on the way: a damaged file, a disk that fails a read). The table layer words the
// failures of its databases with it, the exchange, report and archive writers those of their
// streams, so that the user reads the same sentence whichever of them failed.
#pragma once

#include <cerrno>
#include <string>

#include "utils/exception.h"
#include "utils/system_reason.h"

namespace write_failure {

enum class Cause {
  DiskFull,
  InputOutput,
  Denied,
  ReadOnly,
  NoMemory,
  NoFolder,
  ReadOnlyPlace,  // the file or its folder may only be read (its permissions, not the file system)
  Damaged,        // the file is not what its program wrote (a damaged database)
  ReadFailure,    // the disk failed a read of the file
  Other,          // another reason of the system's, which the sentence quotes
};

// The sentence for the file (or folder) `where`.
inline std::string Text(Cause cause, const std::string& where) {
  const std::string tail = "файлът " + where + " не може да се запише.";
  switch (cause) {
    case Cause::DiskFull: return "Няма свободно място на диска: " + tail;
    case Cause::InputOutput: return "Грешка при запис на диска: " + tail;
    case Cause::Denied: return "Достъпът е отказан: " + tail;
    case Cause::ReadOnly: return "Файловата система е само за четене: " + tail;
    case Cause::NoMemory: return "Няма достатъчно памет: " + tail;
    case Cause::NoFolder: return "Папката не съществува: " + tail;
    case Cause::ReadOnlyPlace: return "Файлът или папката му са само за четене: " + tail;
    case Cause::Damaged: return "Файлът " + where + " е повреден и не може да се прочете.";
    case Cause::ReadFailure: return "Грешка при четене от диска: файлът " + where + " не може да се прочете.";
    case Cause::Other: break;
  }
  return tail;
}

// The cause of an errno value of a failed write; Other for one that names none of them, whose
// sentence gives the system's own reason.
inline Cause CauseOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::DiskFull;
    case 0:
    case EIO: return Cause::InputOutput;
    case EACCES:
    case EPERM: return Cause::Denied;
    case EROFS: return Cause::ReadOnly;
    case ENOMEM: return Cause::NoMemory;
    case ENOENT:
    case ENOTDIR: return Cause::NoFolder;
    default: return Cause::Other;
  }
}

inline std::string TextOfErrno(int error, const std::string& where) {
  if (CauseOf(error) != Cause::Other) return Text(CauseOf(error), where);
  return "Файлът " + where + " не може да се запише: " + system_reason::Text(error);
}

// The failure a stream writer throws: the sentence of its errno for the file.
class Error : public Exception {
public:
  Error(int error, const std::string& where) : Exception(TextOfErrno(error, where)), error_(error) {}
  Cause cause() const { return CauseOf(error_); }
  int error() const { return error_; }  // the errno, for a caller that passes it on as a code

private:
  int error_;
};

[[noreturn]] inline void Throw(int error, const std::string& where) { throw Error(error, where); }

}  // namespace write_failure
