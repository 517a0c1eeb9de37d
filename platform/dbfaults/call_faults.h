// The file calls of the process under one folder, failed or cut short as a failing disk or a power
// cut would: the C library's calls that write, sync, rename, remove or create (open for writing,
// write, pwrite, writev, ftruncate, fsync, fdatasync, rename, unlink, remove, mkdir), made by the
// program itself and by SQLite, taken over in the test program that links this file. Calls the C
// library makes inside itself (fwrite, fclose) are not seen.
//
// A fault fails the nth watched call from arm() with the errno asked, once or from then on.
// A power cut at the nth sync from cutAtSync() undoes, before that sync runs, every write not yet
// synced by its file's sync and every rename, removal and creation not yet synced by its folder's,
// and kills the process: a test runs the work in a child and reads what the disk kept.
// Its definitions of the C library's calls stand in the program that links it: a program links no
// other layer that takes the same calls over.
#pragma once

#include <filesystem>

namespace call_faults {

// The folder whose files and folders are watched; empty watches nothing.
void watch(const std::filesystem::path& root);

// Every watched call, or only the syncs of folders (the step that makes a rename or a removal last).
enum class Calls { All, FolderSyncs };

void arm(int nth, int error, bool persistent, Calls which = Calls::All);
void disarm();
// The watched calls (of the kind) since the last arm() or reset(), failed ones included, and the
// syncs among them.
int count(Calls which = Calls::All);
int syncs();
bool fired();
void reset();

// In the process that is to die: the cut at the nth sync (1-based) from now. Files removed or
// replaced are kept as links in `keep`, a folder beside the watched one on its file system.
void cutAtSync(int nth, const std::filesystem::path& keep);

}  // namespace call_faults
