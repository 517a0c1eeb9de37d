// Raising and showing numbered errors. The text of a code is looked up in the string tables of all
// loaded libraries (utils/string_tables.h), so any library finds the texts of any other.
#pragma once

#include <exception>
#include <string>

namespace Nxerrors {

// Longest text taken from a table, in characters.
inline constexpr int kMaxMessageChars = 255;

// True and the text of the code when a loaded library has it.
bool LoadResStr(int code, std::string& text);
// As LoadResStr; an empty text when no library has the code.
void LoadResStrEx(int code, std::string& text);
// "Грешка <text>", or "Грешка Фатална грешка: <code>" for a code no library has.
std::string NxErrorMsg(int code);
// Raises Exception(NxErrorMsg(code), code).
[[noreturn]] void NxThrowError(int code);
// Nothing for 0; otherwise as NxThrowError.
void NxCheck(int code);
// The bare text of the code in a box "Внимание"; returns the button.
int NxMessageBox(int code, int flags);
// The code's box when the exception carries a code, else its own message.
int NxMessageBoxEx(const std::exception& e, int flags);
// Writes a report of the exception (null: none known) to the diagnostic output.
void NxLogExc(const std::exception* e);

}  // namespace Nxerrors
