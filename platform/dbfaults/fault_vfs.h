// The faults SQLite's own tests inject: a VFS registered over the default one that fails the Nth
// write, sync or truncate of the real files (the databases and their journals) with the code asked,
// and an allocator under SQLite that fails the Nth allocation. Counting starts at arm(); a fault
// that persists fails every later call of its kind too, as a disk that filled up does, until
// disarm(). Installed once per process, before the first connection opens (the layer's VFS of
// temporary files wraps the default it finds then).
#pragma once

namespace db_faults {

enum class Op { Write, Sync, Allocation };

// Registers the VFS as the default and the allocator; false, with nothing changed, when a
// connection of the layer was opened before.
bool install();
bool installed();

// Fails the nth call of `op` from now (1-based) with `rc` (an SQLite result code such as SQLITE_FULL
// or SQLITE_IOERR_WRITE; for allocations the call returns null). Resets every count.
void arm(Op op, int nth, int rc, bool persistent = true);
// No fault from now; the counts go on.
void disarm();
// The calls of `op` since the last arm() (or reset()), failed ones included.
int count(Op op);
// Whether the armed fault was injected.
bool fired();
void reset();

// Arms nothing, counts from now and disarms at the end of the scope: `arm` within it.
class Scope {
public:
  Scope() { reset(); }
  ~Scope() { disarm(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace db_faults
