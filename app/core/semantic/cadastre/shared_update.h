// Saving a record that several register rows may share (a document, an order): edited in place,
// or stored as a new copy for the caller's row alone when the user says the others keep the old one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace semantic {

// The question to the user: true for Yes. Without one the answer is No, which changes nothing the
// other rows see.
using AskYesNo = std::function<bool(const std::string& caption, const std::string& text)>;

// Share counts of the register tables.
enum ShareCount : std::uint8_t { kUsedOnce = 0, kShared = 1, kUnused = 2 };

inline ShareCount shareCountOf(long long uses) { return uses >= 2 ? kShared : uses == 1 ? kUsedOnce : kUnused; }

// The ID under which the record is stored: `id` after `edit` in place, or the ID `add` gives the copy.
inline std::int32_t updateShared(ShareCount share, const AskYesNo& ask, const std::string& caption,
                                 const std::string& question, std::int32_t id, const std::function<void()>& edit,
                                 const std::function<std::int32_t()>& add) {
  if (share == kShared && !(ask && ask(caption, question))) return add();
  edit();
  return id;
}

}  // namespace semantic
