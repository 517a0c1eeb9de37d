// CSIBase: an item of a structured-text tree (a named section or a name = value record). A new item
// is invalid until it gets a name; failed lookups hand out shared invalid items, so callers chain
// lookups and test IsInvalid once at the end instead of testing for null.
#pragma once

#include <string>

class CSISection;

class CSIBase {
public:
  virtual ~CSIBase() = default;
  virtual bool IsRecord() const = 0;

  const std::string& Name() const { return name_; }  // empty for the unnamed root
  bool IsInvalid() const { return invalid_; }
  const CSISection* Parent() const { return parent_; }
  // A word for the item's users; not written to files.
  int GetUserValue() const { return userValue_; }
  void SetUserValue(int value) { userValue_ = value; }

protected:
  CSIBase() = default;
  // A copy belongs to no section until one adopts it.
  CSIBase(const CSIBase& other) : name_(other.name_), invalid_(other.invalid_), userValue_(other.userValue_) {}
  CSIBase& operator=(const CSIBase&) = delete;

  std::string name_;
  bool invalid_ = true;
  CSISection* parent_ = nullptr;
  int userValue_ = 0;

  friend class CSISection;
};
