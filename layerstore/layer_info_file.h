// TLayerInfoFile: the accessor of "Layer.bin", the small file of a layer folder that the
// workstations editing the layer share: the layer's GUID, the counters of object and history
// numbers, the largest object width per table kind and the 32 editing-session slots with their
// quads. Every operation is one positioned read or write under a byte-range lock on exactly the
// bytes it changes (open-file-description locks: they exclude other processes and other handles of
// this one); an import run keeps the lock of an object counter over a few numbers (Hold). Waits
// for a lock are bounded: past the bound the operation fails with error 12289.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "utils/local_array.h"
#include "utils/transform_helpers.h"

// A GUID in the byte layout of the window system (Data1..Data3 little-endian, then 8 bytes).
struct TGUID {
  std::uint32_t D1;
  std::uint16_t D2;
  std::uint16_t D3;
  std::uint8_t D4[8];
};

class TLayerInfoFile {
public:
  static constexpr int kFileSize = 1880;
  static constexpr int kSessionCount = 32;
  static constexpr int kTableKinds = 8;
  static constexpr int kHistoryCounterOffset = 20;
  // Offset of the Info counter of table kind k (1..8); its largest width follows it.
  static constexpr int InfoCounterOffset(int k) { return 16 + 8 * k; }
  // An open session holds a lock of its own on one byte past the file's end for its slot (0..31),
  // where no other operation locks: a slot whose byte nobody holds belongs to a workstation that
  // stopped without ending its session. The lock goes with the handle, also when a process dies.
  static constexpr int LiveLockOffset(int slot) { return kFileSize + slot; }
  static constexpr std::chrono::milliseconds kDefaultLockTimeout{5000};

  // Opens "<folder>Layer.bin" (folder ends with a separator) for shared reading and writing. An
  // absent file is not reported here (every later operation fails with 12289); a file that is not
  // a layer information file (short, or without the magic "LR11") is refused with 12289 at once.
  explicit TLayerInfoFile(const char* folder);
  ~TLayerInfoFile();
  TLayerInfoFile(const TLayerInfoFile&) = delete;
  TLayerInfoFile& operator=(const TLayerInfoFile&) = delete;

  // Creates or replaces the file: 1880 zero bytes, the magic and a new GUID.
  static void CreateLayerInfoFile(const char* folder);

  // Hands out the next Info number of table kind k (1..8); the first is 1. A write or sync of the
  // file or of the run's claim that fails throws the one sentence of its cause, naming the file;
  // inside a run (Mark) every later draw throws it again until the run gives back (ThrowIfBroken):
  // nothing the run drew after it could be told apart from what another draws.
  bool NextInfo(int k, int& info);
  // While held, the Info numbers of a kind are drawn under one lock of its counter, read when the
  // lock is taken and written when it is let go: after kHeldDraws numbers, at Release and at
  // Hold(false). Whenever the lock is free the file names the last number handed out, so the
  // numbers stay unique and without gaps across workstations, which wait for the lock as for any
  // other. Release throws the write's failure when a counter cannot be written; that counter then
  // stays locked, naming its last number, until a later write goes through or the run gives back.
  void Hold(bool on);
  void Release();
  static constexpr int kHeldDraws = 64;
  // A run (an import, a session's commit) whose rows may yet be rolled back marks where it starts,
  // with its own session (0: none, or the first one it begins); from then on the file keeps what
  // the run draws and raises, its sessions' history numbers too, until Keep (the rows are lasting)
  // or GiveBack.
  // A run whose give-back failed (a disk that stays failed) is given back first: the new run
  // fails with the cause when that fails again.
  void Mark(int session = 0);
  bool Marked() const { return marked_; }
  void Keep();
  // Makes what the file and the run's claim hold lasting (fdatasync; each a sync point): called
  // before the rows that carry the numbers drawn commit, so that no power cut leaves the counters
  // behind rows that use their numbers. Throws the failure of a write or sync.
  void Sync();
  // Throws the failure that broke the run since Mark, if any.
  void ThrowIfBroken() const;
  // Gives back what the run since Mark drew and raised: each counter goes back to where the run's
  // last unbroken stretch of numbers began, when the file still names the run's last number
  // (numbers another workstation drew after it stay drawn, and so do the run's before them: that
  // gap cannot be closed without handing out a number twice). The widths go back only when no
  // other workstation can have written meanwhile (no other session open at the mark nor at the end,
  // no number of the layer drawn by another): an object of another with a width between the old
  // one and the run's would be missed by its searches. Throws when a counter cannot be written;
  // the run then stays to give back, at the next Mark or, through its claim, at the next open of
  // the layer.
  void GiveBack();
  // Raises each object counter and the history counter to the largest number the rows hold
  // (`largest(counter)`: counter 0..7 the object kinds 1..8, 8 the history), made lasting: a power
  // cut that left the counters behind committed rows hands out no number twice. A counter locked by
  // a live drawer is left. Returns the counters raised; throws the failure of a write.
  int RaiseToRows(const std::function<std::int32_t(int counter)>& largest);
  // A run that dies before Keep or GiveBack cannot give its numbers back: while it runs, the
  // stretches it wrote into the counters stand in a claim file of its own beside Layer.bin
  // ("Layer.bin.<id>.run"), locked for as long as it lives and removed at Keep or GiveBack. This
  // gives back the stretches of the claims whose runs died, as GiveBack would have: a counter goes
  // back to where the stretch began when the file still names the stretch's last number and no row
  // of the layer holds a number of any stretch of the run (`held(counter, after, upTo)`: counter
  // 0..7 the object kinds 1..8, 8 the history, the numbers after..upTo); a row shows that the run's
  // commit went through before it died, and all its numbers stay. A counter locked by a live drawer
  // leaves its claim for a later open. The slots of the sessions the run began and did not end are
  // freed too, when this workstation took them and no session holds them: their rows went with the
  // run or were committed. Never fails: a claim that cannot be read stays.
  void GiveBackDeadRuns(const std::function<bool(int counter, int after, int upTo)>& held) noexcept;
  // Ends the sessions this workstation began that no one holds open any more (their program
  // stopped, a power cut): `rollBack(session)` takes back the rows the session had not committed,
  // then its slot is freed and made lasting, so that a power cut right after a commit leaves no
  // slot for the repair. Sessions of other workstations, whose locks may not reach this one, stay.
  // Never fails: a session whose rows or slot cannot be written stays.
  void EndDeadSessions(const std::function<void(int session)>& rollBack) noexcept;
  // Hands out the next history number; the first is 1.
  bool NextHSinfo(int& hs);
  // One attempt to increment the counter at offset; false when the lock is not granted at once or
  // the read or write fails.
  bool InterlockedIncrement(int offset, int& value);

  TGUID Get_Guid();
  int Get_HS_MaxInfo();
  int Get_MaxInfo(int k);
  int Get_MaxDx(int k);
  // Raises the stored largest width of kind k to dx when dx is greater; never lowers it.
  void Set_MaxDx(int k, int dx);

  // Reserves the highest free slot for q unless a taken quad intersects or touches q; session is
  // then the slot index plus one, and the slot's live lock is held until EndRedaction. False when
  // refused (nothing written).
  bool BeginRedaction(const TQuadWindow q, int& session);
  // Frees the slot and client record of session 1..32. A slot whose bytes cannot be written stays
  // taken, its live lock let go, and is freed first at the next BeginRedaction of this handle.
  // Inside a run, a claim that cannot be told the slot is free throws the failure, which breaks the
  // run.
  void EndRedaction(int session);
  // Why q is refused for a slot of a session that is not open (no live lock): "сесия N на
  // <computer> (<user>)"; empty when no such slot intersects q.
  std::string DeadHolder(const TQuadWindow q);
  // The quads of the taken slots in slot order, without the given session's (0: all).
  void GetUsedQuads(const int session, TLocalArray<TQuadWindow, 0>& quads);

  // How long a locked operation waits for its lock before it fails (5 s unless set).
  void Set_LockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }
  const std::string& FileName() const { return fileName_; }

private:
  class RangeLock;

  int Handle() const;
  [[noreturn]] void Fail(const std::string& reason) const;
  // Throws the sentence of a failed write or sync of `file` (errno `error`); inside a run the
  // failure breaks the run.
  [[noreturn]] void WriteFailed(int error, const std::string& file);
  // Writes the counter at offset and its claim; false (lastError_ set) when either fails.
  bool StoreCounter(int offset, std::int32_t value) noexcept;
  void ReadAt(int offset, void* data, int length) const;
  void WriteAt(int offset, const void* data, int length);
  std::int32_t ReadCounter(int offset) const;
  static void CheckKind(int k);

  // A counter of kind k (index k - 1) whose lock this handle keeps.
  struct HeldCounter {
    bool locked = false;
    int draws = 0;
    std::int32_t value = 0;
  };
  bool DrawHeld(int k, int& info);
  // Writes and unlocks every kept counter; false when a write failed, that counter kept locked.
  bool LetCountersGo() noexcept;
  // Unlocks every kept counter unwritten: no row holds the numbers drawn since it was read.
  void DropCounters() noexcept;
  // What a run since Mark drew of one counter: its numbers base + 1 .. last follow each
  // other; broken when another workstation drew between two of them.
  struct Drawn {
    bool any = false;
    bool broken = false;
    std::int32_t base = 0;
    std::int32_t last = 0;
    std::int32_t stored = 0;  // the last of them written into the file
  };
  // The run is about to draw after `value`, the counter as read under its lock.
  void Drawing(int offset, std::int32_t value);
  Drawn* DrawnAt(int offset);
  // The counter a run's i-th stretch is drawn from: the eight object counters, then the history's.
  static constexpr int StretchCounterOffset(int i) {
    return i < kTableKinds ? InfoCounterOffset(i + 1) : kHistoryCounterOffset;
  }
  // The width of a kind before the run first raised it, and the width it wrote.
  struct Raised {
    bool any = false;
    std::int32_t before = 0;
    std::int32_t written = 0;
  };

  // No session but `session` has a slot taken.
  bool Alone(int session);
  // Writes into the run's claim file the stretch it has now written into the counter at `offset`;
  // false (lastError_ set) when the claim cannot be made or written.
  bool Claim(int offset) noexcept;
  void DropClaim() noexcept;
  // Makes the run's claim file, locked, when it has none yet.
  bool OpenClaim() noexcept;
  bool ClaimWrite(const void* data, int length, int at) noexcept;
  // Writes into the claim the slots of the sessions the run began and has not ended.
  bool ClaimSlots() noexcept;
  // Writes into the claim whether no other workstation drew since the mark.
  bool ClaimAlone() noexcept;
  // The slots of `mask` taken by this workstation and not by a session of this handle; a session
  // of another handle may hold them yet (its live lock).
  std::uint32_t TakenHere(std::uint32_t mask);
  // Writes the slot and its client record free; false (lastError_ set) when a write fails.
  bool ClearSlot(int slot) noexcept;
  // Frees the slots of `mask` that this workstation took and no session holds; false when a
  // write fails.
  bool FreeDeadSlots(std::uint32_t mask);
  // Frees the slots whose release failed; throws the failure of a write. Under the session lock.
  void FreeEndsDue();
  // The claim file of a dead run, given back where it can be; false when it must stay.
  bool GiveBackClaim(int claim, const std::function<bool(int, int, int)>& held);

  bool marked_ = false;
  bool aloneAtMark_ = false;
  int session_ = 0;
  std::array<std::int32_t, kTableKinds + 1> atMark_{};
  std::array<Drawn, kTableKinds + 1> drawn_{};  // the object counters, then the history counter
  std::array<Raised, kTableKinds> raised_{};

  int claim_ = -1;
  std::string claimName_;
  bool claimNew_ = false;  // its folder entry not yet synced
  bool claimDirty_ = false;
  bool dirty_ = false;          // written since the last Sync
  bool giveBackDue_ = false;    // a give-back of the run failed
  bool claimAlone_ = false;     // no other workstation drew or wrote since the mark
  bool claimedAlone_ = false;   // what the claim says of it
  std::uint32_t endsDue_ = 0;   // the slots whose release failed, bit i for slot i
  std::uint32_t live_ = 0;      // the slots whose live lock this handle holds
  std::uint32_t runSlots_ = 0;  // the slots of sessions begun since Mark and not ended
  int lastError_ = 0;
  const std::string* failedFile_ = &fileName_;
  std::exception_ptr broken_;

  bool held_ = false;
  std::array<HeldCounter, kTableKinds> counters_{};
  int handle_ = -1;
  int openErrno_ = 0;
  std::string fileName_;
  std::chrono::milliseconds lockTimeout_{kDefaultLockTimeout};
};
