// The kinds of documents as the CAD1 to CAD3 files number them: the files' kinds 21 to 85 are the
// register's 11 to 75, every other kind is the same number in both.
#pragma once

namespace formatbank {

inline constexpr int kFirstShiftedFileKind = 21, kLastShiftedFileKind = 85, kDocumentKindShift = 10;

inline int RegisterDocumentKind(int fileKind) {
  return fileKind >= kFirstShiftedFileKind && fileKind <= kLastShiftedFileKind ? fileKind - kDocumentKindShift
                                                                               : fileKind;
}

inline int FileDocumentKind(int registerKind) {
  const int shifted = registerKind + kDocumentKindShift;
  return shifted >= kFirstShiftedFileKind && shifted <= kLastShiftedFileKind ? shifted : registerKind;
}

// False for the register's kinds the files cannot hold (76 to 85, which read back ten lower).
inline bool FileHoldsDocumentKind(int registerKind) {
  return RegisterDocumentKind(FileDocumentKind(registerKind)) == registerKind;
}

}  // namespace formatbank
