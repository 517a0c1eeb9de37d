// "Layer.bin" as the repair reads and writes it: the magic at 0, session slot s at 152 + 20 s
// (int32 flags, bit 0 set while in use, then the quad), workstation record s at 792 + 34 s
// (computer and user name, 17 bytes each, zero-terminated, Windows-1251).
#include "edkit/repair/layer_bin_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "layerstore/layer_info_file.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/system_reason.h"

namespace {

constexpr char kFileName[] = "Layer.bin";
constexpr char kMagic[] = "LR11";
// The four letters alone; the terminating zero of the literal does not go into the file.
constexpr int kMagicSize = 4;
constexpr int kFileSize = TLayerInfoFile::kFileSize;
constexpr int kSlots = TLayerInfoFile::kSessionCount;
// The slots end exactly where the workstation records begin: 152 + 20 * 32 = 792. Changing one
// size means moving the other offset.
constexpr int kSlotsOffset = 152;
constexpr int kSlotSize = 20;
constexpr int kClientsOffset = 792;
constexpr int kClientSize = 34;
constexpr int kNameSize = 17;
constexpr std::uint8_t kInUse = 1;
constexpr auto kRetryPause = std::chrono::milliseconds(1);

// strnlen stops at 17 bytes, so a name that fills its field without a zero does not run into the
// next one. The offset must leave 17 bytes in the buffer, which ReadAll's full-size result gives.
std::string NameField(const std::string& bytes, int offset) {
  const char* field = bytes.data() + offset;
  return cp1251::decode(std::string(field, strnlen(field, kNameSize)));
}

}  // namespace

// One lock for one access, asked for again until granted or the wait is over.
class TLayerBinFile::TRangeLock {
public:
  // The lock is tried at least once, even with a zero wait. An exclusive lock needs a handle open
  // for writing, so Convert and ClearSlots work only on a kReadWrite file. If the constructor
  // throws, no lock is held and the destructor does not run.
  TRangeLock(const TLayerBinFile& file, int offset, int length, bool exclusive) : file_(file) {
    range_.l_type = exclusive ? F_WRLCK : F_RDLCK;
    range_.l_whence = SEEK_SET;
    range_.l_start = offset;
    range_.l_len = length;
    // The steady clock keeps the wait right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + file.lockTimeout_;
    while (fcntl(file.handle_, F_OFD_SETLK, &range_) != 0) {
      // These two codes mean another holder has the range and are worth waiting for; any other
      // error would only repeat.
      if (errno != EAGAIN && errno != EACCES)
        file.Fail(Bytes() + " не могат да бъдат заключени: " + system_reason::Text(errno));
      if (std::chrono::steady_clock::now() >= deadline)
        file.Fail(Bytes() + " остават заключени от друга работна станция повече от " +
                  std::to_string(file.lockTimeout_.count()) + " ms");
      std::this_thread::sleep_for(kRetryPause);
    }
  }
  ~TRangeLock() {
    range_.l_type = F_UNLCK;
    fcntl(file_.handle_, F_OFD_SETLK, &range_);
  }
  TRangeLock(const TRangeLock&) = delete;
  TRangeLock& operator=(const TRangeLock&) = delete;

private:
  std::string Bytes() const {
    // The end is inclusive: offset 152 with length 20 reads as 152-171.
    return "байтовете " + std::to_string(range_.l_start) + "-" + std::to_string(range_.l_start + range_.l_len - 1);
  }

  const TLayerBinFile& file_;
  // Zeroed as a whole because open-file-description locks demand l_pid = 0; otherwise the call is
  // refused.
  struct flock range_ {};
};

std::string TLayerBinFile::FileName(const std::string& folder) {
  if (!folder.empty() && folder.back() == '/') return folder + kFileName;
  return folder + "/" + kFileName;
}

TLayerBinFile::TLayerBinFile(const std::string& folder, TAccess access)
    : fileName_(FileName(folder)), lockTimeout_(TLayerInfoFile::kDefaultLockTimeout) {
  // Close-on-exec matters for the locks too: they belong to the open file description, and a
  // started program that inherited the handle would keep it alive.
  handle_ = open(fileName_.c_str(), (access == kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (handle_ < 0)
    throw Exception("Файлът \"" + fileName_ + "\" не може да бъде отворен" + (access == kRead ? "" : " за запис") +
                    ": " + system_reason::Text(errno));
}

TLayerBinFile::~TLayerBinFile() { close(handle_); }

void TLayerBinFile::Fail(const std::string& reason) const {
  throw Exception("Грешка във файла \"" + fileName_ + "\": " + reason);
}

bool TLayerBinFile::IsOldVersion() const {
  struct stat info {};
  if (fstat(handle_, &info) != 0) Fail(system_reason::Text(errno));
  // Size is the only test; the magic is not looked at.
  return info.st_size != kFileSize;
}

std::string TLayerBinFile::ReadAll(int length) const {
  // The buffer has the full current size whatever the length asked for, so callers may index any
  // slot. What the file lacks, or was not asked for, stays zero.
  std::string bytes(static_cast<std::size_t>(kFileSize), '\0');
  const ssize_t got = pread(handle_, bytes.data(), static_cast<std::size_t>(length), 0);
  if (got < 0) Fail("файлът не може да бъде прочетен: " + system_reason::Text(errno));
  return bytes;
}

void TLayerBinFile::WriteAll(const std::string& bytes) const {
  // fsync makes the caller hold its lock until the data is handed to the disk, and reports write
  // errors that come late.
  if (pwrite(handle_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || fsync(handle_) != 0)
    Fail("файлът не може да бъде записан: " + system_reason::Text(errno));
}

void TLayerBinFile::Convert() {
  TRangeLock lock(*this, 0, kFileSize, true);
  // Only the part before the workstation records is read; the zeros behind it become the cleared
  // records when the whole buffer is written.
  std::string bytes = ReadAll(kClientsOffset);
  std::memcpy(bytes.data(), kMagic, kMagicSize);
  WriteAll(bytes);
  // The write lengthens a short file but cannot shorten a long one, so a longer old file is cut
  // here.
  if (ftruncate(handle_, kFileSize) != 0) Fail("файлът не може да бъде скъсен: " + system_reason::Text(errno));
}

// Asks who would stand in the way of a write lock on the slot's own byte, without taking it.
// Asking for a write lock finds readers and writers alike. Locks of this same handle do not count,
// so ClearSlots can ask while it holds the whole file.
bool TLayerBinFile::SlotLive(int slot) const {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = TLayerInfoFile::LiveLockOffset(slot);
  range.l_len = 1;
  if (fcntl(handle_, F_OFD_GETLK, &range) != 0)
    Fail("сесиите не могат да бъдат проверени: " + system_reason::Text(errno));
  return range.l_type != F_UNLCK;
}

std::vector<TLayerClient> TLayerBinFile::Clients() {
  std::string bytes;
  {
    // Shared, so other readers go on. It is released before the live checks, and the answer is a
    // snapshot that ClearSlots checks again.
    TRangeLock lock(*this, kSlotsOffset, kFileSize - kSlotsOffset, false);
    bytes = ReadAll(kFileSize);
  }
  std::vector<TLayerClient> clients;
  for (int s = 0; s < kSlots; ++s) {
    // The flags are little-endian, so bit 0 is in the first byte. For slot 2 that is byte 192; its
    // computer name starts at 792 + 68 = 860 and its user name at 877.
    if (!(static_cast<std::uint8_t>(bytes[kSlotsOffset + kSlotSize * s]) & kInUse)) continue;
    const int record = kClientsOffset + kClientSize * s;
    clients.push_back({s, NameField(bytes, record), NameField(bytes, record + kNameSize), SlotLive(s)});
  }
  return clients;
}

void TLayerBinFile::ClearSlots(const std::vector<int>& chosenSlots) {
  TRangeLock lock(*this, 0, kFileSize, true);
  // Read again under the exclusive lock, because the whole file is written back and an older copy
  // would undo what other stations wrote since.
  std::string bytes = ReadAll(kFileSize);
  for (int s : chosenSlots) {
    // Under this lock no session begins: what is live now stays live until the write is done.
    if (SlotLive(s)) continue;
    std::fill_n(bytes.begin() + kSlotsOffset + kSlotSize * s, kSlotSize, '\0');
    std::fill_n(bytes.begin() + kClientsOffset + kClientSize * s, kClientSize, '\0');
  }
  WriteAll(bytes);
}
