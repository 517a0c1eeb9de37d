// libFuzzer target of the redaction journal's reader: a journal file comes from the database
// folder, which other workstations write too, so any bytes must parse without a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/semantic/common/redaction_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto entries = semantic::RedactionJournal::parse(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& e : entries)
    if (e.log != semantic::LogKind::Insert && e.log != semantic::LogKind::Delete) __builtin_trap();
  return 0;
}
