// A scrambler that makes a short text unreadable at a glance and gives it back. It is no
// encryption: the key is in the program and anybody can reverse it.
#pragma once

#include <string>

namespace formkit {

// 72 characters from a text of up to 34 characters (longer texts are cut); an empty text stays empty.
// Raises cp1251::EncodeError for a character that Windows-1251 lacks.
void CodeStr(std::string& s);
std::string fCodeStr(const std::string& s);
// The reverse of CodeStr; a text of 2 characters or fewer becomes empty.
void DecodeStr(std::string& s);
std::string fDecodeStr(const std::string& s);
// Pairs of characters from the third on, each one character combined with the given key.
std::string ADecodeStr(const std::string& key, const std::string& s);

}  // namespace formkit
