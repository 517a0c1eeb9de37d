#include "app/core/export/cad4_address_data.h"

#include <functional>
#include <string_view>

namespace {

void Mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

bool CExportAddressData::SameAddress(const CExportAddressData& o) const {
  return postCode == o.postCode && streetCode == o.streetCode && reserved == o.reserved && number == o.number &&
         subNumber == o.subNumber && block == o.block && entrance == o.entrance && beginDate == o.beginDate &&
         endDate == o.endDate;
}

std::size_t CExportAddressList::Hash::operator()(std::size_t at) const {
  const CExportAddressData& a = (*entries)[at];
  std::size_t seed = 0;
  for (const std::int32_t n : {a.postCode, a.streetCode, a.reserved}) Mix(seed, std::hash<std::int32_t>{}(n));
  for (const std::string* text : {&a.number, &a.subNumber, &a.block, &a.entrance})
    Mix(seed, std::hash<std::string_view>{}(*text));
  for (const TDateTime date : {a.beginDate, a.endDate}) Mix(seed, std::hash<double>{}(date));
  return seed;
}

std::int32_t CExportAddressList::CodeOf(std::int32_t postCode, std::int32_t streetCode, const std::string& number,
                                        const std::string& block, const std::string& entrance) {
  CExportAddressData probe;
  probe.code = static_cast<std::int32_t>(entries_.size()) + 1;
  probe.postCode = postCode;
  probe.streetCode = streetCode;
  probe.number = number;
  probe.block = block;
  probe.entrance = entrance;
  entries_.push_back(std::move(probe));
  const auto [at, added] = known_.insert(entries_.size() - 1);
  if (added) return entries_.back().code;
  entries_.pop_back();
  return entries_[*at].code;
}
