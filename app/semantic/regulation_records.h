// The records of the regulation-plan registers as their tables, sheets, imports and exports
// exchange them.
#pragma once

#include <cstdint>
#include <string>

// One regulation contour (table RegConturi) without its ID. The number is
// regnum.regkv.regpar.regnn: regkv the block, regpar the plot within it.
struct TSDRegConturiData {
  std::int32_t eknm = 0;
  std::int32_t regnum = 0;
  std::int32_t regkv = 0;
  std::int32_t regpar = 0;
  std::int32_t regnn = 0;
  double regdate = 0;  // day number; 0: none
  std::int32_t regzap = 0;
  double enddate = 0;
  std::int32_t otr = 0;
  std::int32_t nzastr = 0;
  std::int32_t hzastr = 0;
  std::int32_t codmer = 0;
  double grarea = 0;  // square metres
  std::string comment;
  std::int32_t gr_id = 0;
};
