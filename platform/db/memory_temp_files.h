// SQLite's temporary files of the layer's connections (statement journals past SQLite's spill size,
// temporary databases, sorter runs) kept in memory, each in one buffer. SQLite's own in-memory
// statement journal (temp_store=MEMORY) is a list of 1 KB chunks that it walks from the start when
// a statement inside a savepoint ends, so that inside a long savepoint every write costs time in
// proportion to all the pages the savepoint changed. Here truncating and appending cost the bytes
// moved, nothing more, and nothing of them reaches the disk.
#pragma once

namespace db {

// The name of a VFS that passes everything to the default one but the temporary files; registered
// on first use. A transaction begun while temp_store is FILE keeps its statement journal here.
const char* memoryTempVfs();

}  // namespace db
