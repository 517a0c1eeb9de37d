// Free functions on texts shared by every part of the program: cleaning names into keys, matching,
// quoting, tokens, comma texts, line escapes, the DOS Cyrillic code page and the command line.
// Texts are UTF-8; a position counts characters from 1, as the single-byte code page did.
#pragma once

#include <string>
#include <vector>

namespace formkit {

// Cleaning and matching.
std::string AClearStr(const std::string& s);
std::string AClearStrCRLF(const std::string& s);
std::string AClearCity(const std::string& s);
std::string ANum4Search(const std::string& s);
std::string Parse_Quotes(const std::string& s);
std::string UpperCase(const std::string& s);
bool starting(const std::string& s, const std::string& prefix);
bool AStartStr(const std::string& s, const std::string& prefix);
bool AContainStr(const std::string& s, const std::string& part);
int PosRL(const std::string& part, const std::string& s);

// Numbers in texts; a failed conversion answers false and zero.
bool IsNumber(const std::string& s);
bool IsIntegerValid(const std::string& s, int& n);
bool IsFloatValid(const std::string& s, double& x);

// Tokens.
std::string GetBeforDelimiter(const std::string& delimiter, std::string& s);
// One token walk for the whole process: the state is kept between the calls.
bool InitGetToken(const std::string& s, char delimiter);
bool GetNextToken(std::string& token);

// Lines of a text as one comma text and back; lines as one line with "<#13#>" and "<#10#>".
std::string strtoCSS(const std::string& s);
std::string CSStostr(const std::string& s);
std::string LinestoStr(const std::string& s);
std::string StrtoLines(const std::string& s);

// The Bulgarian DOS code page MIK holds the Cyrillic letters at bytes 128-191, Windows-1251 at
// 192-255; a character that Windows-1251 lacks stays as it is.
std::string DosToWin(const std::string& s);
std::string WinToDos(const std::string& s);

// The text after the name in the first parameter that contains it (upper-cased on both sides), up
// to 99 characters; the default when that text is empty or no parameter has the name.
std::string AppGetParam(const std::string& name, const std::string& def);
std::string AppGetParam(const std::vector<std::string>& params, const std::string& name, const std::string& def);

}  // namespace formkit
