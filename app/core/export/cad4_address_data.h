// The addresses of a CAD4 file: one entry per distinct address of the property and person rows
// written, with codes 1, 2, 3 ... in order of first appearance; the ADDRESS table writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "utils/calendar.h"

struct CExportAddressData {
  std::int32_t code = 0;
  std::int32_t postCode = 0;    // 2147483647 when the map's post code is not a number
  std::int32_t streetCode = 0;  // 0 when the street is not in the dictionary
  std::int32_t reserved = 0;
  std::string number, subNumber, block, entrance;  // as read from the register
  TDateTime beginDate = 0, endDate = 0;
  // Every field but the code; texts byte for byte.
  bool SameAddress(const CExportAddressData& other) const;
};

class CExportAddressList {
public:
  CExportAddressList() = default;
  // The set refers to the list it belongs to.
  CExportAddressList(const CExportAddressList&) = delete;
  CExportAddressList& operator=(const CExportAddressList&) = delete;

  // The code of the address, a new one for an address not met before.
  std::int32_t CodeOf(std::int32_t postCode, std::int32_t streetCode, const std::string& number,
                      const std::string& block, const std::string& entrance);
  const std::vector<CExportAddressData>& Entries() const { return entries_; }

private:
  struct Hash {
    const std::vector<CExportAddressData>* entries;
    std::size_t operator()(std::size_t at) const;
  };
  struct Same {
    const std::vector<CExportAddressData>* entries;
    bool operator()(std::size_t a, std::size_t b) const { return (*entries)[a].SameAddress((*entries)[b]); }
  };
  std::vector<CExportAddressData> entries_;
  // Positions in entries_, found through a hash of the whole entry: a search appends its probe
  // and takes it back when the address was there.
  std::unordered_set<std::size_t, Hash, Same> known_{64, Hash{&entries_}, Same{&entries_}};
};
