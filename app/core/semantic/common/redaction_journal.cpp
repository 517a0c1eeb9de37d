// The redaction log file with its session lock (fcntl F_OFD_SETLK, which holds between processes
// and between threads of one process).
#include "app/core/semantic/common/redaction_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>

#include "app/core/semantic/common/semantic_error.h"
#include "utils/system_reason.h"

namespace semantic {
namespace {

constexpr const char* kPrefix = "Redaction.";
constexpr const char* kSuffix = ".log";

bool lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

std::string sessionName() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  char host[64] = {};
  gethostname(host, sizeof host - 1);
  for (char& c : host)
    if (c == '/' || c == '.') c = '_';
  return format("%s-%d-%u-%08x", host, static_cast<int>(getpid()), counter++, random());
}

void erase(std::vector<JournalEntry>& entries, LogKind log, const std::string& table) {
  std::erase_if(entries, [&](const JournalEntry& e) { return e.log == log && e.table == table; });
}

std::string readAll(int fd) {
  std::string content;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  return content;
}

}  // namespace

void RedactionJournal::setFolder(std::filesystem::path folder) {
  close();
  folder_ = std::move(folder);
}

void RedactionJournal::close() {
  try {
    flush();
  } catch (const ESemanticData&) {
    // The file keeps what was written; closing must not fail.
  }
  heldBack_.clear();
  if (fd_ >= 0) {
    if (pending_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
    ::close(fd_);  // releases the lock: a file left behind is now recoverable
    fd_ = -1;
  }
  pending_.clear();
}

void RedactionJournal::openFile() {
  path_ = folder_ / (kPrefix + sessionName() + kSuffix);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw ESemanticData::Fmt("Грешка при създаване на дневника на редакцията '%s': %s", path_.c_str(),
                             system_reason::Text(errno).c_str());
  if (!lockWhole(fd_)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    throw ESemanticData::Fmt("Грешка при заключване на дневника на редакцията '%s': %s", path_.c_str(),
                             system_reason::Text(error).c_str());
  }
}

void RedactionJournal::write(const std::string& line, bool durable) {
  if (fd_ < 0) openFile();
  const char* data = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ESemanticData::Fmt("Грешка при запис в дневника на редакцията '%s': %s", path_.c_str(),
                               system_reason::Text(errno).c_str());
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (durable && fdatasync(fd_) != 0)
    throw ESemanticData::Fmt("Грешка при запис в дневника на редакцията '%s': %s", path_.c_str(),
                             system_reason::Text(errno).c_str());
}

namespace {

std::string lineOf(const JournalEntry& entry) {
  return format("%c %s %d %d %u\n", static_cast<char>(entry.log), entry.table.c_str(), entry.id, entry.grId,
                static_cast<unsigned>(entry.kind));
}

// Lines held back are written once they fill this much, commit or not.
constexpr std::size_t kHeldBackLimit = 64 * 1024;

}  // namespace

void RedactionJournal::append(const JournalEntry& entry, bool durable) {
  flush();  // in order
  write(lineOf(entry), durable);
  pending_.push_back(entry);
}

void RedactionJournal::appendBeforeCommit(const JournalEntry& entry) {
  heldBack_ += lineOf(entry);
  pending_.push_back(entry);
  if (heldBack_.size() >= kHeldBackLimit) flush();
}

void RedactionJournal::flush() {
  if (heldBack_.empty()) return;
  write(heldBack_, false);
  heldBack_.clear();
}

void RedactionJournal::cleared(LogKind log, const std::string& table) {
  flush();
  if (fd_ < 0) return;
  erase(pending_, log, table);
  if (pending_.empty()) {
    // Nothing is left to recover: start the file again rather than let it grow over a long session.
    if (ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0) return;
  }
  write(format("C %c %s\n", static_cast<char>(log), table.c_str()), true);
}

std::vector<JournalEntry> RedactionJournal::parse(const std::string& content) {
  std::vector<JournalEntry> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
    std::istringstream line(content.substr(start, end - start));
    char tag = 0;
    line >> tag;
    if (tag == 'C') {
      char log = 0;
      std::string table;
      if (line >> log >> table) erase(entries, static_cast<LogKind>(log), table);
      continue;
    }
    JournalEntry e;
    unsigned kind = 0;
    if ((tag != 'I' && tag != 'D') || !(line >> e.table >> e.id >> e.grId >> kind)) continue;
    e.log = static_cast<LogKind>(tag);
    e.kind = static_cast<std::uint8_t>(kind);
    entries.push_back(std::move(e));
  }
  return entries;
}

void RedactionJournal::recoverAbandoned(const std::filesystem::path& folder,
                                        const std::function<void(const std::vector<JournalEntry>&)>& replay) {
  std::error_code error;
  std::vector<std::filesystem::path> candidates;
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = item.path().filename().string();
    if (name.starts_with(kPrefix) && name.ends_with(kSuffix)) candidates.push_back(item.path());
  }
  for (const auto& path : candidates) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;  // removed by another workstation meanwhile
    if (!lockWhole(fd)) {
      ::close(fd);  // its session is alive
      continue;
    }
    try {
      replay(parse(readAll(fd)));
    } catch (...) {
      ::close(fd);
      throw;
    }
    std::filesystem::remove(path, error);
    ::close(fd);
  }
}

}  // namespace semantic
