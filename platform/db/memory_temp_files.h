// SQLite's temporary files of the layer's connections (statement journals past SQLite's spill size,
// temporary databases, sorter runs) kept in memory, each in one buffer. SQLite's own in-memory
// statement journal (temp_store=MEMORY) is a list of 1 KB chunks that it walks from the start when
// a statement inside a savepoint ends, so that inside a long savepoint every write costs time in
// proportion to all the pages the savepoint changed. Here truncating and appending cost the bytes
// moved, nothing more, and nothing of them reaches the disk. The syncs and journal deletions of the
// real files are the program's sync points (utils/sync_points.h).
#pragma once

#include <string>

namespace db {

// The name of a VFS that passes everything to the default one but the temporary files; registered
// on first use. A transaction begun while temp_store is FILE keeps its statement journal here.
const char* memoryTempVfs();

// While set, the journal SQLite deletes at the end of a commit is renamed to `keptAs` instead (and
// the rename synced): a commit group keeps its members' journals until the whole group committed.
// Empty names stop it.
void keepJournal(std::string journal, std::string keptAs);

}  // namespace db
