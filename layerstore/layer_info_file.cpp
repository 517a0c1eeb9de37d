// "Layer.bin": 1880 bytes, 32-bit little-endian integers, laid out as
//   0 magic "LR11" | 4 GUID | 20 history counter | 24 + 8(k-1) Info counter and 28 + 8(k-1) largest
//   width of table kind k = 1..8 | 88 reserved | 152 + 20i session slot i (flags, quad) |
//   792 + 34i client record i (computer name 17 bytes, user name 17 bytes), i = 0..31.
// Byte-range locks are open-file-description locks, so that two handles of one process exclude
// each other as two processes do. A run's claim file "Layer.bin.<id>.run" holds, for the eight
// object counters then the history counter, 12 bytes each: 1 when the run wrote the counter, the
// number its stretch began after, the last number of the stretch written into Layer.bin; then 4
// bytes, the slots of the sessions the run began and has not ended (bit i for slot i).
#include "layerstore/layer_info_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "utils/assertion.h"
#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"
#include "utils/sync_points.h"
#include "utils/system_reason.h"
#include "utils/write_failure.h"

namespace {

constexpr char kFileName[] = "Layer.bin";
constexpr char kMagic[4] = {'L', 'R', '1', '1'};
constexpr int kGuidOffset = 4;
constexpr int kSlotsOffset = 152;
constexpr int kSlotSize = 20;
constexpr int kClientsOffset = 792;
constexpr int kClientSize = 34;
constexpr int kNameSize = 17;
constexpr int kSessionAreaSize = TLayerInfoFile::kFileSize - kSlotsOffset;
constexpr std::uint32_t kTaken = 1;
// The layer database's "database probably damaged": the file cannot serve the layer.
constexpr int kDamagedCode = 12289;
constexpr char kClaimSuffix[] = ".run";
constexpr int kClaimRecordSize = 12;
constexpr int kClaimSize = kClaimRecordSize * (TLayerInfoFile::kTableKinds + 1);
// After the records: the slots of the sessions the run began, bit i for slot i; while no other
// workstation can have drawn or written since the mark, the run's own session plus one (else 0);
// the width of each kind before the run
// raised it and the width it wrote (0, 0: not raised).
constexpr int kClaimSlotsOffset = kClaimSize;
constexpr int kClaimAloneOffset = kClaimSize + 4;
constexpr int kClaimWidthsOffset = kClaimSize + 8;
constexpr int kClaimFileSize = kClaimWidthsOffset + 8 * TLayerInfoFile::kTableKinds;

std::int32_t LoadLE32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One attempt at an exclusive or shared lock on [offset, offset + length).
bool TryLock(int fd, int offset, int length, bool exclusive, int& error) {
  struct flock range {};
  range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = length;
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  error = errno;
  return false;
}

void Unlock(int fd, int offset, int length) {
  struct flock range {};
  range.l_type = F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = length;
  fcntl(fd, F_OFD_SETLK, &range);
}

bool IsConflict(int error) { return error == EAGAIN || error == EACCES; }

// Waits between attempts: a few yields first (locks are held for microseconds), then short sleeps.
class Backoff {
public:
  explicit Backoff(std::chrono::milliseconds timeout)
      : deadline_(std::chrono::steady_clock::now() + timeout) {}
  // False once the time is up.
  bool Wait() {
    if (std::chrono::steady_clock::now() >= deadline_) return false;
    if (++attempts_ < 64)
      sched_yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(attempts_ < 256 ? 100 : 1000));
    return true;
  }

private:
  std::chrono::steady_clock::time_point deadline_;
  int attempts_ = 0;
};

// A name as the client record holds it: Windows-1251, at most 16 characters with the zero.
void PutName(std::uint8_t* field, const std::string& utf8) {
  std::string bytes;
  try {
    bytes = cp1251::encode(utf8);
  } catch (const cp1251::EncodeError&) {
    for (char c : utf8)
      if (static_cast<unsigned char>(c) < 0x80) bytes += c;
  }
  std::memcpy(field, bytes.data(), std::min<std::size_t>(bytes.size(), 15));
}

std::string UserName() {
  if (const passwd* user = getpwuid(geteuid())) return user->pw_name;
  const char* name = std::getenv("USER");
  return name ? name : "";
}

}  // namespace

// Holds a lock for the life of one operation; waits for it within the file's lock timeout.
class TLayerInfoFile::RangeLock {
public:
  RangeLock(const TLayerInfoFile& file, int offset, int length, bool exclusive)
      : fd_(file.Handle()), offset_(offset), length_(length) {
    Backoff backoff(file.lockTimeout_);
    int error = 0;
    while (!TryLock(fd_, offset, length, exclusive, error)) {
      if (!IsConflict(error))
        file.Fail("байтовете " + Range() +
                  " не могат да бъдат заключени: " + system_reason::Text(error));
      if (!backoff.Wait())
        file.Fail("байтовете " + Range() +
                  " остават заключени от друга работна станция повече от " +
                  std::to_string(file.lockTimeout_.count()) + " ms");
    }
  }
  ~RangeLock() { Unlock(fd_, offset_, length_); }
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;

private:
  std::string Range() const {
    return std::to_string(offset_) + "-" + std::to_string(offset_ + length_ - 1);
  }

  int fd_, offset_, length_;
};

TLayerInfoFile::TLayerInfoFile(const char* folder) : fileName_(std::string(folder) + kFileName) {
  handle_ = open(fileName_.c_str(), O_RDWR | O_CLOEXEC);
  if (handle_ < 0) {
    openErrno_ = errno;
    return;
  }
  std::array<std::uint8_t, 4> magic{};
  const off_t size = lseek(handle_, 0, SEEK_END);
  const bool isLayerFile = size >= kFileSize &&
                           pread(handle_, magic.data(), magic.size(), 0) == 4 &&
                           std::memcmp(magic.data(), kMagic, sizeof kMagic) == 0;
  if (isLayerFile) return;
  close(handle_);
  handle_ = -1;
  openErrno_ = 0;
  Fail(size < kFileSize ? "файлът е по-къс от " + std::to_string(kFileSize) + " байта"
                        : "файлът не е информационен файл на слой (липсва \"LR11\")");
}

TLayerInfoFile::~TLayerInfoFile() {
  LetCountersGo();
  // What a failed run could not give back (its rows are gone) is given back when the disk lets it
  // now: a closed handle forgets it, and a claim the disk refused names less.
  if (handle_ >= 0) {
    try {
      if (giveBackDue_) GiveBack();
      if (endsDue_) {
        RangeLock lock(*this, kSlotsOffset, kSessionAreaSize, true);
        FreeEndsDue();
      }
    } catch (...) {
      // The claim, or the next reservation of another handle, or the repair, gives it back.
    }
  }
  // A run still marked did not end: its claim stays for the next open, once its lock goes here.
  if (claim_ >= 0) close(claim_);
  if (handle_ >= 0) close(handle_);
}

void TLayerInfoFile::CreateLayerInfoFile(const char* folder) {
  const std::string fileName = std::string(folder) + kFileName;
  std::array<std::uint8_t, kFileSize> block{};
  std::memcpy(block.data(), kMagic, sizeof kMagic);
  const QUuid guid = QUuid::createUuid();
  std::uint8_t* g = block.data() + kGuidOffset;
  StoreLE32(g, guid.data1);
  g[4] = guid.data2 & 0xFF, g[5] = guid.data2 >> 8;
  g[6] = guid.data3 & 0xFF, g[7] = guid.data3 >> 8;
  std::memcpy(g + 8, guid.data4, 8);

  // Saved whole over the old file: nobody ever sees a half-written one, and handles still open on a
  // replaced file keep the old one.
  try {
    atomic_save::WriteWhole(
        fileName, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
  } catch (const Exception& e) {
    throw Exception("Грешка в информационния файл на слоя \"" + fileName + "\": " + e.what(),
                    kDamagedCode);
  }
}

int TLayerInfoFile::Handle() const {
  if (handle_ < 0)
    Fail("файлът не може да бъде отворен: " +
         system_reason::Text(openErrno_ ? openErrno_ : ENOENT));
  return handle_;
}

void TLayerInfoFile::Fail(const std::string& reason) const {
  throw Exception("Грешка в информационния файл на слоя \"" + fileName_ + "\": " + reason,
                  kDamagedCode);
}

void TLayerInfoFile::ReadAt(int offset, void* data, int length) const {
  if (pread(Handle(), data, length, offset) != length)
    Fail("байтовете от " + std::to_string(offset) + " не могат да бъдат прочетени");
}

void TLayerInfoFile::WriteAt(int offset, const void* data, int length) {
  if (pwrite(Handle(), data, length, offset) != length) WriteFailed(errno, fileName_);
  dirty_ = true;
}

void TLayerInfoFile::WriteFailed(int error, const std::string& file) {
  const write_failure::Error failure(error, file);
  if (marked_ && !broken_) broken_ = std::make_exception_ptr(failure);
  throw failure;
}

void TLayerInfoFile::ThrowIfBroken() const {
  if (broken_) std::rethrow_exception(broken_);
}

bool TLayerInfoFile::StoreCounter(int offset, std::int32_t value) noexcept {
  std::uint8_t bytes[4];
  StoreLE32(bytes, static_cast<std::uint32_t>(value));
  if (pwrite(handle_, bytes, 4, offset) != 4) {
    lastError_ = errno;
    failedFile_ = &fileName_;
    return false;
  }
  dirty_ = true;
  if (Drawn* drawn = DrawnAt(offset)) drawn->stored = value;
  return Claim(offset);
}

std::int32_t TLayerInfoFile::ReadCounter(int offset) const {
  // A shared lock: the read waits while another workstation changes these bytes.
  RangeLock lock(*this, offset, 4, false);
  std::uint8_t bytes[4];
  ReadAt(offset, bytes, 4);
  return LoadLE32(bytes);
}

// Kind 0 or 9 would address the GUID or the reserved bytes.
void TLayerInfoFile::CheckKind(int k) { NX_ASSERT(k >= 1 && k <= kTableKinds); }

bool TLayerInfoFile::InterlockedIncrement(int offset, int& value) {
  // A counter kept locked by this handle is let go first: the lock below would replace its lock.
  for (int k = 1; k <= kTableKinds; ++k)
    if (counters_[static_cast<std::size_t>(k - 1)].locked && offset > InfoCounterOffset(k) - 4 &&
        offset < InfoCounterOffset(k) + 4 && !LetCountersGo())
      return false;
  lastError_ = 0;
  const int fd = handle_;
  int error = 0;
  if (fd < 0 || offset < 0 || offset > kFileSize - 4 || !TryLock(fd, offset, 4, true, error))
    return false;
  std::uint8_t bytes[4];
  if (pread(fd, bytes, 4, offset) != 4) {
    lastError_ = errno ? errno : EIO;
    Unlock(fd, offset, 4);
    return false;
  }
  const std::int32_t next =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadLE32(bytes)) + 1u);
  Drawn* drawn = DrawnAt(offset);
  const Drawn before = drawn ? *drawn : Drawn{};
  Drawing(offset, LoadLE32(bytes));
  if (drawn) drawn->last = next;
  // The claim is written under the counter's lock: no other drawer meets the number before the
  // claim names it. A number whose write failed was not handed out.
  const bool ok = StoreCounter(offset, next);
  // Unwritten, the counter names what it did; written without its claim, the run gives it back.
  if (!ok && drawn && drawn->stored != next) *drawn = before;
  Unlock(fd, offset, 4);
  if (ok) value = next;
  return ok;
}

TLayerInfoFile::Drawn* TLayerInfoFile::DrawnAt(int offset) {
  if (!marked_) return nullptr;
  for (int i = 0; i <= kTableKinds; ++i)
    if (offset == StretchCounterOffset(i)) return &drawn_[static_cast<std::size_t>(i)];
  return nullptr;
}

void TLayerInfoFile::Drawing(int offset, std::int32_t value) {
  Drawn* drawn = DrawnAt(offset);
  if (!drawn) return;
  if (drawn->any && drawn->last == value) return;
  drawn->broken = drawn->any;
  drawn->any = true;
  drawn->base = drawn->last = drawn->stored = value;
  // Another drew since the mark: the widths stay when the run dies.
  if (drawn->broken || value != atMark_[static_cast<std::size_t>(drawn - drawn_.data())])
    claimAlone_ = false;
}

bool TLayerInfoFile::Alone(int session) {
  TLocalArray<TQuadWindow, 0> others;
  GetUsedQuads(session, others);
  return others.Count() == 0;
}

void TLayerInfoFile::Mark(int session) {
  if (giveBackDue_)
    GiveBack();
  else
    Keep();
  session_ = session;
  for (int k = 1; k <= kTableKinds; ++k) atMark_[static_cast<std::size_t>(k - 1)] = Get_MaxInfo(k);
  atMark_[kTableKinds] = Get_HS_MaxInfo();
  aloneAtMark_ = Alone(session);
  claimAlone_ = aloneAtMark_;
  marked_ = true;
}

void TLayerInfoFile::Keep() {
  marked_ = false;
  runSlots_ = 0;
  giveBackDue_ = false;
  broken_ = nullptr;
  drawn_ = {};
  raised_ = {};
  DropClaim();
}

// Written after the counter: a run killed between the two leaves the counter past its claim, and
// the numbers stay drawn (a gap, never a number handed out twice). A claim that cannot be written
// fails the draw: a run that dies then would leave numbers no open gives back.
bool TLayerInfoFile::Claim(int offset) noexcept {
  const Drawn* drawn = DrawnAt(offset);
  if (!drawn || !drawn->any) return true;
  if (!OpenClaim()) return false;
  std::uint8_t record[kClaimRecordSize];
  StoreLE32(record, 1);
  StoreLE32(record + 4, static_cast<std::uint32_t>(drawn->base));
  StoreLE32(record + 8, static_cast<std::uint32_t>(drawn->stored));
  const auto index = static_cast<int>(drawn - drawn_.data());
  return ClaimWrite(record, kClaimRecordSize, kClaimRecordSize * index) &&
         (claimAlone_ == claimedAlone_ || ClaimAlone());
}

bool TLayerInfoFile::OpenClaim() noexcept {
  if (claim_ >= 0) return true;
  claimName_ =
      fileName_ + "." + QUuid::createUuid().toString(QUuid::Id128).toStdString() + kClaimSuffix;
  claim_ = open(claimName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  failedFile_ = &claimName_;
  if (claim_ < 0) {
    lastError_ = errno;
    return false;
  }
  int error = 0;
  if (!TryLock(claim_, 0, kClaimSize, true, error)) {
    DropClaim();
    lastError_ = error;
    return false;
  }
  claimNew_ = true;
  claimedAlone_ = false;
  return (runSlots_ == 0 || ClaimSlots()) && (!claimAlone_ || ClaimAlone());
}

bool TLayerInfoFile::ClaimWrite(const void* data, int length, int at) noexcept {
  if (pwrite(claim_, data, length, at) != length) {
    lastError_ = errno;
    failedFile_ = &claimName_;
    return false;
  }
  claimDirty_ = true;
  return true;
}

bool TLayerInfoFile::ClaimSlots() noexcept {
  if (claim_ < 0) return true;
  std::uint8_t word[4];
  StoreLE32(word, runSlots_);
  return ClaimWrite(word, 4, kClaimSlotsOffset);
}

bool TLayerInfoFile::ClaimAlone() noexcept {
  std::uint8_t word[4];
  StoreLE32(word, claimAlone_ ? static_cast<std::uint32_t>(session_ + 1) : 0u);
  if (!ClaimWrite(word, 4, kClaimAloneOffset)) return false;
  claimedAlone_ = claimAlone_;
  return true;
}

// A claim whose removal fails stays beside Layer.bin: the next open finds its numbers held by the
// rows, or gives them back as the run did.
void TLayerInfoFile::DropClaim() noexcept {
  if (claim_ < 0) return;
  unlink(claimName_.c_str());
  close(claim_);
  claim_ = -1;
  claimNew_ = claimDirty_ = false;
}

void TLayerInfoFile::Sync() {
  ThrowIfBroken();
  if (!LetCountersGo()) WriteFailed(lastError_, *failedFile_);
  if (claim_ >= 0 && claimDirty_) {
    sync_points::Reached();
    if (fdatasync(claim_) != 0) WriteFailed(errno, claimName_);
    claimDirty_ = false;
  }
  if (claim_ >= 0 && claimNew_) {
    if (const int error = atomic_save::SyncFolderOf(claimName_)) WriteFailed(error, claimName_);
    claimNew_ = false;
  }
  if (!dirty_) return;
  sync_points::Reached();
  if (fdatasync(Handle()) != 0) WriteFailed(errno, fileName_);
  dirty_ = false;
}

int TLayerInfoFile::RaiseToRows(const std::function<std::int32_t(int)>& largest) {
  int raised = 0;
  for (int i = 0; i <= kTableKinds; ++i) {
    const std::int32_t held = largest(i);
    const int offset = StretchCounterOffset(i);
    int error = 0;
    // A drawer that keeps the counter locked is alive and draws past every committed row.
    if (!TryLock(Handle(), offset, 4, true, error)) continue;
    std::uint8_t bytes[4];
    const bool read = pread(handle_, bytes, 4, offset) == 4;
    const int readError = errno;
    bool stored = true;
    if (read && LoadLE32(bytes) < held) {
      StoreLE32(bytes, static_cast<std::uint32_t>(held));
      stored = pwrite(handle_, bytes, 4, offset) == 4;
      lastError_ = errno;
      if (stored) ++raised, dirty_ = true;
    }
    Unlock(handle_, offset, 4);
    if (!read)
      Fail("байтовете от " + std::to_string(offset) +
           " не могат да бъдат прочетени: " + system_reason::Text(readError));
    if (!stored) WriteFailed(lastError_, fileName_);
  }
  if (raised) Sync();
  return raised;
}

void TLayerInfoFile::GiveBackDeadRuns(const std::function<bool(int, int, int)>& held) noexcept {
  if (handle_ < 0) return;
  std::vector<std::string> claims;
  try {
    const std::filesystem::path file(fileName_);
    const std::string prefix = file.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
          name.compare(name.size() - 4, 4, kClaimSuffix) == 0)
        claims.push_back(entry.path().string());
    }
  } catch (...) {
    return;  // the folder cannot be listed: the claims wait for a later open
  }
  for (const std::string& name : claims) {
    const int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    int error = 0;
    struct stat status {};
    // The lock is free only once the run that holds it is gone (also a run of this process, through
    // another handle); a claim another open removed meanwhile is left.
    try {
      if (TryLock(fd, 0, kClaimSize, true, error) && fstat(fd, &status) == 0 &&
          status.st_nlink > 0 && GiveBackClaim(fd, held))
        unlink(name.c_str());
    } catch (...) {
      // The rows could not be read: the claim stays, and its numbers stay drawn.
    }
    close(fd);
  }
}

bool TLayerInfoFile::GiveBackClaim(int claim, const std::function<bool(int, int, int)>& held) {
  std::uint8_t bytes[kClaimFileSize] = {};
  const ssize_t got = pread(claim, bytes, sizeof bytes, 0);
  if (got < 0) return false;
  // The run's sessions are over: their rows went with the run's transaction, or were committed.
  if (!FreeDeadSlots(static_cast<std::uint32_t>(LoadLE32(bytes + kClaimSlotsOffset)))) return false;
  // The records the run reached; the others are zeros.
  std::array<Drawn, kTableKinds + 1> stretches{};
  for (int i = 0; i <= kTableKinds; ++i) {
    const std::uint8_t* record = bytes + kClaimRecordSize * i;
    Drawn& stretch = stretches[static_cast<std::size_t>(i)];
    stretch.base = LoadLE32(record + 4);
    stretch.last = LoadLE32(record + 8);
    // A record no run writes (a damaged or foreign file) names no stretch: numbers start at 1.
    stretch.any = LoadLE32(record) == 1 && stretch.base >= 0 && stretch.base < stretch.last;
  }
  for (int i = 0; i <= kTableKinds; ++i) {
    const Drawn& stretch = stretches[static_cast<std::size_t>(i)];
    if (stretch.any && held(i, stretch.base, stretch.last))
      return true;  // committed: every number stays
  }
  bool done = true;
  // The widths go back as at the run's own give-back: no other workstation drew or wrote since.
  const std::int32_t aloneBut = LoadLE32(bytes + kClaimAloneOffset);
  bool alone = aloneBut >= 1 && aloneBut <= kSessionCount + 1 && Alone(aloneBut - 1);
  // Only a stretch no row holds shows that the run did not commit: without one the widths stay,
  // which widens searches and misses nothing.
  alone = alone &&
          std::any_of(stretches.begin(), stretches.end(), [](const Drawn& d) { return d.any; });
  for (int i = 0; i <= kTableKinds; ++i) {
    const Drawn& stretch = stretches[static_cast<std::size_t>(i)];
    if (!stretch.any) continue;
    const int offset = StretchCounterOffset(i);
    int error = 0;
    // A drawer that keeps the counter locked is alive: the claim waits for an open after it.
    if (!TryLock(handle_, offset, 4, true, error)) {
      done = alone = false;
      continue;
    }
    std::uint8_t counter[4];
    if (pread(handle_, counter, 4, offset) == 4 && LoadLE32(counter) == stretch.last) {
      StoreLE32(counter, static_cast<std::uint32_t>(stretch.base));
      done = pwrite(handle_, counter, 4, offset) == 4 && done;
    } else {
      alone = false;
    }
    Unlock(handle_, offset, 4);
  }
  for (int k = 1; alone && k <= kTableKinds; ++k) {
    const std::uint8_t* record = bytes + kClaimWidthsOffset + 8 * (k - 1);
    const std::int32_t before = LoadLE32(record), written = LoadLE32(record + 4);
    // A record no run writes names no raise: widths are never negative.
    if (before < 0 || written <= before) continue;
    const int offset = InfoCounterOffset(k) + 4;
    int error = 0;
    if (!TryLock(handle_, offset, 4, true, error)) continue;
    std::uint8_t width[4];
    if (pread(handle_, width, 4, offset) == 4 && LoadLE32(width) == written) {
      StoreLE32(width, static_cast<std::uint32_t>(before));
      done = pwrite(handle_, width, 4, offset) == 4 && done;
    }
    Unlock(handle_, offset, 4);
  }
  return done;
}

void TLayerInfoFile::GiveBack() {
  if (!marked_) return;
  // No row keeps the numbers drawn since a counter was read: one whose write failed goes unwritten.
  const bool written = LetCountersGo();
  if (!written) DropCounters();
  giveBackDue_ = true;
  if (endsDue_) {
    RangeLock lock(*this, kSlotsOffset, kSessionAreaSize, true);
    FreeEndsDue();
  }
  // Alone: no other session open at the mark or now, and no number drawn by another since (a
  // session begun meanwhile drew a history number).
  bool alone = written && aloneAtMark_ && Alone(session_);
  for (int i = 0; i <= kTableKinds; ++i) {
    const Drawn drawn = drawn_[static_cast<std::size_t>(i)];
    const int offset = StretchCounterOffset(i);
    RangeLock lock(*this, offset, 4, true);
    std::uint8_t bytes[4];
    ReadAt(offset, bytes, 4);
    if (!drawn.any) {
      alone = alone && LoadLE32(bytes) == atMark_[static_cast<std::size_t>(i)];
      continue;
    }
    // Only what the run wrote can be given back: a counter whose write failed names less.
    if (LoadLE32(bytes) != drawn.stored) {
      alone = false;
      continue;
    }
    alone = alone && !drawn.broken && drawn.base == atMark_[static_cast<std::size_t>(i)];
    StoreLE32(bytes, static_cast<std::uint32_t>(drawn.base));
    WriteAt(offset, bytes, 4);
    drawn_[static_cast<std::size_t>(i)] = {};
  }
  for (int k = 1; alone && k <= kTableKinds; ++k) {
    const Raised raised = raised_[static_cast<std::size_t>(k - 1)];
    if (!raised.any) continue;
    const int offset = InfoCounterOffset(k) + 4;
    RangeLock lock(*this, offset, 4, true);
    std::uint8_t bytes[4];
    ReadAt(offset, bytes, 4);
    if (LoadLE32(bytes) != raised.written) continue;
    StoreLE32(bytes, static_cast<std::uint32_t>(raised.before));
    WriteAt(offset, bytes, 4);
    raised_[static_cast<std::size_t>(k - 1)] = {};
  }
  Keep();
}

bool TLayerInfoFile::NextInfo(int k, int& info) {
  CheckKind(k);
  Handle();
  ThrowIfBroken();
  if (held_) return DrawHeld(k, info);
  Backoff backoff(lockTimeout_);
  while (!InterlockedIncrement(InfoCounterOffset(k), info)) {
    if (lastError_) WriteFailed(lastError_, *failedFile_);
    if (!backoff.Wait())
      Fail("броячът на обектите от вид " + std::to_string(k) + " не може да бъде увеличен");
  }
  return true;
}

bool TLayerInfoFile::DrawHeld(int k, int& info) {
  HeldCounter& counter = counters_[static_cast<std::size_t>(k - 1)];
  const int offset = InfoCounterOffset(k);
  if (!counter.locked) {
    Backoff backoff(lockTimeout_);
    int error = 0;
    while (!TryLock(handle_, offset, 4, true, error))
      if (!IsConflict(error) || !backoff.Wait())
        Fail("броячът на обектите от вид " + std::to_string(k) + " не може да бъде увеличен");
    std::uint8_t bytes[4];
    if (pread(handle_, bytes, 4, offset) != 4) {
      Unlock(handle_, offset, 4);
      Fail("байтовете от " + std::to_string(offset) + " не могат да бъдат прочетени");
    }
    counter = {true, 0, LoadLE32(bytes)};
    Drawing(offset, counter.value);
  }
  // A counter whose write failed stays locked: its next write is tried before another number.
  if (counter.draws >= kHeldDraws) Release();
  counter.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.value) + 1u);
  info = counter.value;
  drawn_[static_cast<std::size_t>(k - 1)].last = counter.value;
  if (++counter.draws >= kHeldDraws) Release();
  return true;
}

bool TLayerInfoFile::LetCountersGo() noexcept {
  bool written = true;
  for (int k = 1; k <= kTableKinds; ++k) {
    HeldCounter& counter = counters_[static_cast<std::size_t>(k - 1)];
    if (!counter.locked) continue;
    // Let go unwritten, the counter would name less than was handed out: another drawer, or this
    // one, would hand the same numbers out again.
    if (!StoreCounter(InfoCounterOffset(k), counter.value)) {
      written = false;
      continue;
    }
    Unlock(handle_, InfoCounterOffset(k), 4);
    counter = {};
  }
  return written;
}

void TLayerInfoFile::DropCounters() noexcept {
  for (int k = 1; k <= kTableKinds; ++k) {
    HeldCounter& counter = counters_[static_cast<std::size_t>(k - 1)];
    if (counter.locked) Unlock(handle_, InfoCounterOffset(k), 4);
    counter = {};
  }
}

void TLayerInfoFile::Release() {
  if (!LetCountersGo()) WriteFailed(lastError_, *failedFile_);
}

void TLayerInfoFile::Hold(bool on) {
  if (on == held_) return;
  held_ = on;
  if (!on) Release();
}

bool TLayerInfoFile::NextHSinfo(int& hs) {
  Handle();
  ThrowIfBroken();
  Backoff backoff(lockTimeout_);
  while (!InterlockedIncrement(kHistoryCounterOffset, hs)) {
    if (lastError_) WriteFailed(lastError_, *failedFile_);
    if (!backoff.Wait()) Fail("броячът на историята не може да бъде увеличен");
  }
  return true;
}

TGUID TLayerInfoFile::Get_Guid() {
  std::uint8_t g[16];
  ReadAt(kGuidOffset, g, 16);
  TGUID guid{};
  guid.D1 = static_cast<std::uint32_t>(LoadLE32(g));
  guid.D2 = static_cast<std::uint16_t>(g[4] | g[5] << 8);
  guid.D3 = static_cast<std::uint16_t>(g[6] | g[7] << 8);
  std::memcpy(guid.D4, g + 8, 8);
  return guid;
}

int TLayerInfoFile::Get_HS_MaxInfo() { return ReadCounter(kHistoryCounterOffset); }

int TLayerInfoFile::Get_MaxInfo(int k) {
  CheckKind(k);
  // A lock of this handle on the bytes would be changed by one more of its own.
  if (const HeldCounter& counter = counters_[static_cast<std::size_t>(k - 1)]; counter.locked)
    return counter.value;
  return ReadCounter(InfoCounterOffset(k));
}

int TLayerInfoFile::Get_MaxDx(int k) {
  CheckKind(k);
  return ReadCounter(InfoCounterOffset(k) + 4);
}

void TLayerInfoFile::Set_MaxDx(int k, int dx) {
  CheckKind(k);
  const int offset = InfoCounterOffset(k) + 4;
  RangeLock lock(*this, offset, 4, true);
  std::uint8_t bytes[4];
  ReadAt(offset, bytes, 4);
  const std::int32_t before = LoadLE32(bytes);
  if (before >= dx) return;
  StoreLE32(bytes, static_cast<std::uint32_t>(dx));
  WriteAt(offset, bytes, 4);
  if (!marked_) return;
  // Raised by another workstation since the run's own raise: the run gives back only its own.
  Raised& raised = raised_[static_cast<std::size_t>(k - 1)];
  if (!raised.any || raised.written != before) raised = {true, before, dx};
  raised.written = dx;
  std::uint8_t record[8];
  StoreLE32(record, static_cast<std::uint32_t>(raised.before));
  StoreLE32(record + 4, static_cast<std::uint32_t>(raised.written));
  if (!OpenClaim() || !ClaimWrite(record, 8, kClaimWidthsOffset + 8 * (k - 1)))
    WriteFailed(lastError_, *failedFile_);
}

bool TLayerInfoFile::BeginRedaction(const TQuadWindow q, int& session) {
  RangeLock lock(*this, kSlotsOffset, kSessionAreaSize, true);
  // The sessions of this handle whose slots could not be freed are freed now, or the refusal
  // names the cause.
  FreeEndsDue();
  std::array<std::uint8_t, kSlotSize * kSessionCount> slotBytes;
  ReadAt(kSlotsOffset, slotBytes.data(), slotBytes.size());
  int freeSlot = -1;
  for (int i = 0; i < kSessionCount; ++i) {
    const std::uint8_t* slot = slotBytes.data() + kSlotSize * i;
    if (!(LoadLE32(slot) & kTaken)) {
      freeSlot = i;  // the highest free slot is taken
      continue;
    }
    const TQuadWindow taken{LoadLE32(slot + 4), LoadLE32(slot + 8), LoadLE32(slot + 12),
                            LoadLE32(slot + 16)};
    if (Transformhelpers::Quad_Intersect(taken, q, nullptr)) return false;
  }
  if (freeSlot < 0) return false;
  int error = 0;
  if (!TryLock(Handle(), LiveLockOffset(freeSlot), 1, true, error))
    Fail("сесия " + std::to_string(freeSlot + 1) +
         " е отворена, а слотът ѝ е отбелязан като свободен");

  std::uint8_t slot[kSlotSize];
  StoreLE32(slot, kTaken);
  StoreLE32(slot + 4, static_cast<std::uint32_t>(q.XMin));
  StoreLE32(slot + 8, static_cast<std::uint32_t>(q.YMin));
  StoreLE32(slot + 12, static_cast<std::uint32_t>(q.XMax));
  StoreLE32(slot + 16, static_cast<std::uint32_t>(q.YMax));
  std::uint8_t client[kClientSize] = {};
  PutName(client, QSysInfo::machineHostName().toStdString());
  PutName(client + kNameSize, UserName());
  const std::uint32_t bit = 1u << freeSlot;
  try {
    WriteAt(kSlotsOffset + kSlotSize * freeSlot, slot, kSlotSize);
    WriteAt(kClientsOffset + kClientSize * freeSlot, client, kClientSize);
    // A run that dies with the session open leaves its slot to the claim. The first session begun
    // inside a run marked without one is the run's own: its slot is no other's at the give-back.
    if (marked_) {
      runSlots_ |= bit;
      if (session_ == 0) session_ = freeSlot + 1;
      if (!ClaimSlots() || (claim_ >= 0 && claimedAlone_ && !ClaimAlone()))
        WriteFailed(lastError_, *failedFile_);
    }
  } catch (...) {
    // No session: the slot goes back now, or at the next reservation.
    Unlock(handle_, LiveLockOffset(freeSlot), 1);
    endsDue_ |= bit;
    try {
      FreeEndsDue();
    } catch (...) {
      // The reservation's own failure is the one told; the slot stays due.
    }
    throw;
  }
  session = freeSlot + 1;
  live_ |= bit;
  return true;
}

void TLayerInfoFile::EndRedaction(int session) {
  // Session 0 would clear the bytes before the first slot.
  NX_ASSERT(session >= 1 && session <= kSessionCount);
  // The session is over whether or not its slot can be cleared: a slot left behind shows as one
  // that the repair may free.
  if (handle_ >= 0) Unlock(handle_, LiveLockOffset(session - 1), 1);
  live_ &= ~(1u << (session - 1));
  const std::uint8_t zeros[kClientSize] = {};
  const int slotOffset = kSlotsOffset + kSlotSize * (session - 1);
  endsDue_ |= 1u << (session - 1);
  {
    RangeLock lock(*this, slotOffset, kSlotSize, true);
    WriteAt(slotOffset, zeros, kSlotSize);
  }
  const int clientOffset = kClientsOffset + kClientSize * (session - 1);
  RangeLock lock(*this, clientOffset, kClientSize, true);
  WriteAt(clientOffset, zeros, kClientSize);
  endsDue_ &= ~(1u << (session - 1));
  if (runSlots_ & (1u << (session - 1))) {
    runSlots_ &= ~(1u << (session - 1));
    // A claim that still named the slot would free it at an open after the run died, when another
    // session may have taken it and left rows: the run fails, and its give-back drops the claim.
    if (!ClaimSlots()) WriteFailed(lastError_, *failedFile_);
  }
}

std::uint32_t TLayerInfoFile::TakenHere(std::uint32_t mask) {
  std::array<std::uint8_t, kSessionAreaSize> area;
  ReadAt(kSlotsOffset, area.data(), area.size());
  std::uint8_t ours[kNameSize] = {};
  PutName(ours, QSysInfo::machineHostName().toStdString());
  std::uint32_t taken = 0;
  for (int i = 0; i < kSessionCount; ++i) {
    if (!(mask & (1u << i)) || !(LoadLE32(area.data() + kSlotSize * i) & kTaken)) continue;
    const std::uint8_t* client = area.data() + (kClientsOffset - kSlotsOffset) + kClientSize * i;
    // Another workstation's session, whose locks may not reach this one; one of this handle's.
    if (std::memcmp(client, ours, kNameSize) != 0 || (live_ & (1u << i))) continue;
    taken |= 1u << i;
  }
  return taken;
}

bool TLayerInfoFile::ClearSlot(int slot) noexcept {
  const std::uint8_t zeros[kClientSize] = {};
  const bool cleared =
      pwrite(handle_, zeros, kSlotSize, kSlotsOffset + kSlotSize * slot) == kSlotSize &&
      pwrite(handle_, zeros, kClientSize, kClientsOffset + kClientSize * slot) == kClientSize;
  if (!cleared) {
    lastError_ = errno;
    failedFile_ = &fileName_;
    return false;
  }
  dirty_ = true;
  return true;
}

bool TLayerInfoFile::FreeDeadSlots(std::uint32_t mask) {
  if (mask == 0) return true;
  RangeLock lock(*this, kSlotsOffset, kSessionAreaSize, true);
  const std::uint32_t taken = TakenHere(mask);
  for (int i = 0; i < kSessionCount; ++i) {
    if (!(taken & (1u << i))) continue;
    int error = 0;
    if (!TryLock(handle_, LiveLockOffset(i), 1, true, error)) continue;  // open
    const bool freed = ClearSlot(i);
    Unlock(handle_, LiveLockOffset(i), 1);
    if (!freed) return false;
  }
  return true;
}

void TLayerInfoFile::EndDeadSessions(const std::function<void(int session)>& rollBack) noexcept {
  if (handle_ < 0) return;
  try {
    const std::uint32_t taken = TakenHere(~0u);
    for (int i = 0; i < kSessionCount; ++i) {
      const std::uint32_t bit = 1u << i;
      int error = 0;
      if (!(taken & bit) || !TryLock(handle_, LiveLockOffset(i), 1, true, error)) continue;  // open
      // Held until the slot is free: no session begins in it meanwhile, whose rows of the same
      // number the rollback would take, and no other open ends it twice.
      try {
        if (TakenHere(bit)) {
          rollBack(i + 1);
          RangeLock lock(*this, kSlotsOffset, kSessionAreaSize, true);
          ClearSlot(i);
        }
      } catch (...) {
        // Its rows or its slot could not be written: it stays for a later open or the repair.
      }
      Unlock(handle_, LiveLockOffset(i), 1);
    }
    Sync();
  } catch (...) {
    // The sessions keep their slots: a later open ends them, or the refusal names them for the
    // repair.
  }
}

void TLayerInfoFile::FreeEndsDue() {
  for (int i = 0; i < kSessionCount; ++i) {
    if (!(endsDue_ & (1u << i))) continue;
    const std::uint8_t zeros[kClientSize] = {};
    WriteAt(kSlotsOffset + kSlotSize * i, zeros, kSlotSize);
    WriteAt(kClientsOffset + kClientSize * i, zeros, kClientSize);
    endsDue_ &= ~(1u << i);
    runSlots_ &= ~(1u << i);
  }
}

std::string TLayerInfoFile::DeadHolder(const TQuadWindow q) {
  std::array<std::uint8_t, kSessionAreaSize> area;
  ReadAt(kSlotsOffset, area.data(), area.size());
  for (int i = 0; i < kSessionCount; ++i) {
    const std::uint8_t* slot = area.data() + kSlotSize * i;
    const TQuadWindow taken{LoadLE32(slot + 4), LoadLE32(slot + 8), LoadLE32(slot + 12),
                            LoadLE32(slot + 16)};
    if (!(LoadLE32(slot) & kTaken) || !Transformhelpers::Quad_Intersect(taken, q, nullptr))
      continue;
    int error = 0;
    // Open (here or elsewhere): a plain refusal. This handle's own lock would be taken again.
    if ((live_ & (1u << i)) || !TryLock(Handle(), LiveLockOffset(i), 1, true, error)) continue;
    Unlock(handle_, LiveLockOffset(i), 1);
    const auto name = [&](int at) {
      const char* field = reinterpret_cast<const char*>(
          area.data() + (kClientsOffset - kSlotsOffset) + kClientSize * i + at);
      std::string text(field, strnlen(field, kNameSize));
      try {
        return cp1251::decode(text);
      } catch (...) {
        return text;
      }
    };
    const std::string computer = name(0), user = name(kNameSize);
    if (computer.empty()) return "сесия " + std::to_string(i + 1);
    return "сесия " + std::to_string(i + 1) + " на " + computer + " (" + user + ")";
  }
  return {};
}

void TLayerInfoFile::GetUsedQuads(const int session, TLocalArray<TQuadWindow, 0>& quads) {
  quads.SetCount(0);
  std::array<std::uint8_t, kSlotSize * kSessionCount> slotBytes;
  ReadAt(kSlotsOffset, slotBytes.data(), slotBytes.size());
  for (int i = 0; i < kSessionCount; ++i) {
    const std::uint8_t* slot = slotBytes.data() + kSlotSize * i;
    if (i + 1 == session || !(LoadLE32(slot) & kTaken)) continue;
    quads.Add(TQuadWindow{LoadLE32(slot + 4), LoadLE32(slot + 8), LoadLE32(slot + 12),
                          LoadLE32(slot + 16)});
  }
}
