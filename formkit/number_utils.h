// Numbers in the forms of the cadastre's documents: Roman numerals, bit masks and the check digits of
// the Bulgarian personal number (EGN) and company number (BULSTAT).
#pragma once

#include <string>

namespace formkit {

// "toobig" from 4000 on, empty for 0 and below.
std::string Roman(int n);

bool CheckBit(int a, int b);
int SetBit(int a, int b);
int ResetBit(int a, int b);

bool CheckEGN(const std::string& s);
bool CheckBulStat(const std::string& s);

}  // namespace formkit
