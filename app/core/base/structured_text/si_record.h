// CSIRecord: a name = value record of a structured-text tree. Values are texts; GetIntValue reads
// them as the C library's atol does, since the files keep numbers as plain decimal text.
#pragma once

#include <string>
#include <string_view>

#include "app/core/base/structured_text/si_base.h"

class CSIRecord : public CSIBase {
public:
  CSIRecord() = default;  // invalid
  CSIRecord(std::string_view name, std::string_view value);
  CSIRecord(const CSIRecord& other) = default;
  CSIRecord& operator=(const CSIRecord& other) {
    Assign(other);
    return *this;
  }

  bool IsRecord() const override { return true; }

  const std::string& GetValue() const { return value_; }
  // False on an invalid record, which nothing changes.
  bool SetValue(std::string_view value);
  // Leading blanks, an optional sign, decimal digits; 0 without digits, clamped to the int range.
  int GetIntValue() const;
  // Takes name and value of a valid record; an invalid one makes this record invalid and empty.
  void Assign(const CSIRecord& other);

  // The record every failed lookup returns.
  static const CSIRecord& Invalid();

private:
  std::string value_;
};
