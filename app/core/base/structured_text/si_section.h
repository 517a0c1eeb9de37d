// CSISection: a named section of a structured-text tree holding records and sections in the order
// they were added; it owns its children. A section becomes valid when it gets a name or a child, so
// the unnamed root of a file is valid as soon as anything was read into it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/core/base/structured_text/si_base.h"
#include "app/core/base/structured_text/si_record.h"

class CSISection : public CSIBase {
public:
  CSISection() = default;  // invalid, unnamed
  explicit CSISection(std::string_view name);
  CSISection(const CSISection& other);  // deep copy
  CSISection& operator=(const CSISection& other) {
    Assign(other);
    return *this;
  }

  bool IsRecord() const override { return false; }

  // A non-empty name replaces the name and makes the section valid; an empty one changes nothing.
  void SetName(std::string_view name);

  std::uint32_t Count() const { return static_cast<std::uint32_t>(children_.size()); }
  const std::vector<std::unique_ptr<CSIBase>>& Children() const { return children_; }
  // The child at the index; the shared invalid section when there is none.
  const CSIBase& GetChild(std::uint32_t index) const;

  // The first child of the name, when it is of the kind asked for; else the shared invalid item.
  const CSIRecord& FindRecord(std::string_view name) const;
  const CSISection& FindSection(std::string_view name) const;

  // Replaces the value of the record FindRecord finds, or appends a new record. An empty name
  // creates nothing and gives the shared invalid record.
  const CSIRecord& SetRecord(std::string_view name, std::string_view value);
  // The child section of the name, appended when there is none; an empty name raises Exception.
  CSISection& AddSection(std::string_view name);
  // Appends a copy of a record or section under the name (the item's own when none); false when
  // the name is empty or an item of that kind and name is there already.
  bool AddChild(const CSIBase& item, std::optional<std::string_view> name = std::nullopt);
  // Removes and deletes the child; a section left without children becomes invalid.
  bool RemoveChild(const CSIBase* child);
  // Deletes the children, clears the name and makes the section invalid.
  void Clear();
  // Clear, then a deep copy of a valid source.
  void Assign(const CSISection& other);

  // The section every failed lookup returns.
  static const CSISection& Invalid();

private:
  CSIBase* FirstNamed(std::string_view name) const;  // the first child of the name, or null
  void Adopt(std::unique_ptr<CSIBase> child);

  std::vector<std::unique_ptr<CSIBase>> children_;
};
