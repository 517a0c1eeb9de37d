// Raising and showing numbered errors with the texts of every loaded library's string table.
#include "utils/nx_errors.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "utils/errors.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "utils/string_tables.h"

namespace Nxerrors {

namespace {

const char* const kFatal = "Фатална грешка:";
const char* const kCaption = "Внимание";

// Cuts a UTF-8 text after its first n characters.
std::string FirstChars(const std::string& text, int n) {
  std::size_t i = 0;
  for (int chars = 0; i < text.size() && chars < n; ++chars) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

// The found text, or the fatal text with the code (the bare text of a message box).
std::string BareText(int code) {
  std::string text;
  if (LoadResStr(code, text)) return text;
  return std::string(kFatal) + " " + std::to_string(code);
}

std::string ClassName(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? name.get() : typeid(e).name();
}

}  // namespace

bool LoadResStr(int code, std::string& text) {
  const auto found = stringtables::Find(code);
  if (!found) return false;
  text = FirstChars(found->text, kMaxMessageChars);
  return true;
}

void LoadResStrEx(int code, std::string& text) {
  if (!LoadResStr(code, text)) text.clear();
}

std::string NxErrorMsg(int code) { return FirstChars("Грешка " + BareText(code), kMaxMessageChars); }

void NxThrowError(int code) {
  // The user's stop handed on by its code is raised as a stop again, an EUserBreak, so that a
  // catch of the stop above sees it (the engine's and the layers' errors are raised here).
  if (code == Errors::kUserBreakCode) {
    NXEX_UserBreak stop;
    stop.SetMessage(NxErrorMsg(code));
    throw stop;
  }
  throw Exception(NxErrorMsg(code), code);
}

void NxCheck(int code) {
  if (code != 0) NxThrowError(code);
}

int NxMessageBox(int code, int flags) {
  return MessageBoxes::Show(code == 0 ? std::string(kFatal) : BareText(code), kCaption, flags);
}

int NxMessageBoxEx(const std::exception& e, int flags) {
  const auto* numbered = dynamic_cast<const Exception*>(&e);
  if (numbered && numbered->HelpContext() != 0) return NxMessageBox(numbered->HelpContext(), flags);
  return MessageBoxes::Show(e.what(), kCaption, flags);
}

void NxLogExc(const std::exception* e) {
  const auto* numbered = dynamic_cast<const Exception*>(e);
  const int helpContext = numbered ? numbered->HelpContext() : 0;
  const std::string message = e ? e->what() : "<unknown>";
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char when[32];
  std::strftime(when, sizeof when, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", helpContext);
  std::clog << "Exception log at " << when << "\r\n\r\nClass: " << (e ? ClassName(*e) : "<unknown>")
            << "\r\nHelpContext: " << helpContext << " (" << hex << ")\r\nMessage: " << message << "\r\n";
  std::clog.flush();
}

}  // namespace Nxerrors
