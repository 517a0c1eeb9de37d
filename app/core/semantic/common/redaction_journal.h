// The redaction log of one semantic database on disk: a file "Redaction.<session>.log" in the
// database folder that mirrors the in-memory logs of its tables, so that rows added or marked for
// deletion during a redaction are still known after the program died in the middle of it. The file
// is held under a POSIX open-file-description lock while its session lives; a log file whose lock
// can be taken belongs to a session that ended without cleaning up, and the next open replays it.
//
// Lines, appended: "I <table> <id> <grId> <kind>" (row added), "D ..." (deletion asked for),
// "C I <table>" / "C D <table>" (that log of that table was emptied). A line cut off by a crash has
// no line end and is ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace semantic {

enum class LogKind : char { Insert = 'I', Delete = 'D' };

struct JournalEntry {
  LogKind log = LogKind::Insert;
  std::string table;
  std::int32_t id = 0;
  std::int32_t grId = 0;
  std::uint8_t kind = 0;
};

class RedactionJournal {
public:
  RedactionJournal() = default;
  ~RedactionJournal() { close(); }
  // Points the journal at a database folder; the file of the previous folder is closed first.
  void setFolder(std::filesystem::path folder);
  // Removes the file when nothing is pending, else leaves it for the recovery of the next open.
  void close();
  RedactionJournal(const RedactionJournal&) = delete;
  RedactionJournal& operator=(const RedactionJournal&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // The file is made on the first entry. `durable` waits until the line is on the disk; without
  // it the line survives the death of the process but not of the machine (used by bulk imports).
  void append(const JournalEntry& entry, bool durable);
  // The same, the line held back in memory until flush: for a row that a transaction adds, whose
  // commit flushes first (bulk imports, where a write of the file per row would cost more than the
  // row). A line whose row is rolled back names no row and is harmless.
  void appendBeforeCommit(const JournalEntry& entry);
  // Writes the lines held back; they then survive the death of the process.
  void flush();
  void cleared(LogKind log, const std::string& table);
  std::size_t pending() const { return pending_.size(); }

  // The pending entries of the journals in `folder` whose sessions ended without cleaning up
  // (their lock is free); each is handed to `replay` and its file removed when replay returns
  // normally. A file held by a live session is left alone.
  static void recoverAbandoned(const std::filesystem::path& folder,
                               const std::function<void(const std::vector<JournalEntry>&)>& replay);

  // What the lines of a journal file leave pending.
  static std::vector<JournalEntry> parse(const std::string& content);

private:
  void openFile();
  void write(const std::string& line, bool durable);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  int fd_ = -1;
  std::vector<JournalEntry> pending_;
  std::string heldBack_;
};

}  // namespace semantic
