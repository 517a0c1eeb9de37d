// TLayerBinFile: the repair's access to a layer's "Layer.bin" outside the layer database's
// objects: the sessions with their workstations, whether each is still open, the conversion of an
// old-version file and the clearing of the sessions of workstations that stopped. Every access is
// under an open-file-description byte-range lock, waited for no longer than the layer database
// waits; past that it fails, naming the bytes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// A session slot in use.
struct TLayerClient {
  int slot = 0;  // 0..31
  std::string computer, user;
  bool live = false;  // the session's workstation still holds it open
};

class TLayerBinFile {
public:
  enum TAccess { kRead, kReadWrite };

  // The folder, a separator unless it ends with one, then "Layer.bin".
  static std::string FileName(const std::string& folder);

  // Raises an Exception naming the file and the reason when it cannot be opened so.
  TLayerBinFile(const std::string& folder, TAccess access);
  ~TLayerBinFile();
  TLayerBinFile(const TLayerBinFile&) = delete;
  TLayerBinFile& operator=(const TLayerBinFile&) = delete;

  // A file of another size than the current version's.
  bool IsOldVersion() const;
  // Keeps the first 792 bytes (as far as the file has them), sets the magic and clears the
  // workstation records; the file gets the current size.
  void Convert();
  // The slots in use, in slot order; bytes past the end of a short file read as zero.
  std::vector<TLayerClient> Clients();
  // Clears the slots and their workstation records, in one locked write; a live one is left.
  void ClearSlots(const std::vector<int>& chosen);

  void Set_LockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }
  const std::string& Name() const { return fileName_; }

private:
  class TRangeLock;
  [[noreturn]] void Fail(const std::string& reason) const;
  std::string ReadAll(int length) const;
  void WriteAll(const std::string& bytes) const;
  bool SlotLive(int slot) const;

  std::string fileName_;
  int handle_ = -1;
  std::chrono::milliseconds lockTimeout_;
};
