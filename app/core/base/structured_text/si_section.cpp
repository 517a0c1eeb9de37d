// The section of the structured text: lookups by exact name, edits that keep the order of children.
#include "app/core/base/structured_text/si_section.h"

#include "utils/exception.h"

namespace {

// Keeps an ordered list of owned children and finds them by a linear scan: FirstNamed serves the
// lookups and the creating calls, which then check the kind of what it found. New children enter
// through Adopt, which links them to their parent and makes the section valid. AddChild and Assign
// duplicate their source through CopyOf, whose section branch runs the copy constructor and
// Assign, and so descends the whole subtree.
std::unique_ptr<CSIBase> CopyOf(const CSIBase& item) {
  if (item.IsRecord()) return std::make_unique<CSIRecord>(static_cast<const CSIRecord&>(item));
  return std::make_unique<CSISection>(static_cast<const CSISection&>(item));
}

}  // namespace

CSISection::CSISection(std::string_view name) { SetName(name); }

CSISection::CSISection(const CSISection& other) : CSIBase() { Assign(other); }

void CSISection::SetName(std::string_view name) {
  if (name.empty()) return;
  name_ = name;
  invalid_ = false;
}

const CSIBase& CSISection::GetChild(std::uint32_t index) const {
  if (invalid_ || index >= children_.size()) return Invalid();
  return *children_[index];
}

// Stops at the first match of either kind, so a section "A" placed before a record "A" makes
// FindRecord("A") return the invalid record.
CSIBase* CSISection::FirstNamed(std::string_view name) const {
  if (invalid_ || name.empty()) return nullptr;
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

const CSIRecord& CSISection::FindRecord(std::string_view name) const {
  const CSIBase* first = FirstNamed(name);
  return first && first->IsRecord() ? static_cast<const CSIRecord&>(*first) : CSIRecord::Invalid();
}

const CSISection& CSISection::FindSection(std::string_view name) const {
  const CSIBase* first = FirstNamed(name);
  return first && !first->IsRecord() ? static_cast<const CSISection&>(*first) : Invalid();
}

const CSIRecord& CSISection::SetRecord(std::string_view name, std::string_view value) {
  if (name.empty()) return CSIRecord::Invalid();
  if (CSIBase* first = FirstNamed(name); first && first->IsRecord()) {
    auto& found = static_cast<CSIRecord&>(*first);
    found.SetValue(value);
    return found;
  }
  auto record = std::make_unique<CSIRecord>(name, value);
  // Taken before the pointer is moved away; the record stays at its heap address when the list
  // grows, so the reference holds until this child is removed.
  const CSIRecord& added = *record;
  Adopt(std::move(record));
  return added;
}

CSISection& CSISection::AddSection(std::string_view name) {
  // The shared invalid section is const and cannot serve as the writable result, hence the
  // exception.
  if (name.empty()) throw Exception("Разделът на структуриран текст трябва да има име.");
  if (CSIBase* first = FirstNamed(name); first && !first->IsRecord()) return static_cast<CSISection&>(*first);
  auto section = std::make_unique<CSISection>(name);
  CSISection& added = *section;
  Adopt(std::move(section));
  return added;
}

bool CSISection::AddChild(const CSIBase& item, std::optional<std::string_view> name) {
  const std::string_view childName = name ? *name : std::string_view(item.name_);
  if (childName.empty()) return false;
  if (item.IsRecord() ? !FindRecord(childName).IsInvalid() : !FindSection(childName).IsInvalid()) return false;
  auto copy = CopyOf(item);
  copy->name_ = childName;
  copy->invalid_ = false;
  Adopt(std::move(copy));
  return true;
}

bool CSISection::RemoveChild(const CSIBase* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    // Compared by address only, so null or a pointer to another section's child is never
    // dereferenced and gives false.
    if (it->get() != child) continue;
    children_.erase(it);
    // The name stays, and the next Adopt makes the section valid again.
    if (children_.empty()) invalid_ = true;
    return true;
  }
  return false;
}

void CSISection::Clear() {
  children_.clear();
  name_.clear();
  invalid_ = true;
}

void CSISection::Assign(const CSISection& other) {
  if (&other == this) return;
  if (other.invalid_) {
    Clear();
    return;
  }
  // Copied before clearing: the source may be a child of this section.
  std::vector<std::unique_ptr<CSIBase>> copies;
  copies.reserve(other.children_.size());
  for (const auto& child : other.children_) copies.push_back(CopyOf(*child));
  // Clear may delete the source along with the children, so its name is saved too and nothing
  // reads the source afterwards.
  std::string name = other.name_;
  Clear();
  for (auto& copy : copies) Adopt(std::move(copy));
  name_ = std::move(name);
  // Needed for a named source without children, where Adopt never runs and Clear has left the
  // section invalid.
  invalid_ = false;
}

const CSISection& CSISection::Invalid() {
  static const CSISection invalid;
  return invalid;
}

void CSISection::Adopt(std::unique_ptr<CSIBase> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  invalid_ = false;
}
