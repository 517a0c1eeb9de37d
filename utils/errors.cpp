// The numbered exceptions, the converter of library status results, and the start-up check that
// the Vemra50 library stands beside the program.
#include "utils/errors.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "utils/assertion.h"
#include "utils/message_box.h"
#include "utils/system_reason.h"

namespace {

std::string Format(const char* format, int a, int b, int c) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// The system's text of an errno value, at most 255 bytes; empty when the system has none.
std::string SystemText(int code) { return system_reason::Text(code).substr(0, 255); }

}  // namespace

NxError::NxError(int module, int error) : Exception(std::string()), module_(module & 0xFF), error_(error & 0xFF) {
  SetHelpContext(RetVal());
}

NxError::NxError(int code) : NxError((code & 0xFFFF) >> 8, code & 0xFF) {}

NxError& NxError::LoadMessage() {
  std::string text;
  Errors::LoadMessage(RetVal(), text);
  SetMessage(text);
  return *this;
}

int NxError::ShowMessage() const {
  return MessageBoxes::Show(Message(), "Error", MessageBoxes::MB_OKCANCEL | MessageBoxes::MB_ICONWARNING);
}

void NxError::Check(int code) {
  if (code != 0) throw NxError(code).LoadMessage();
}

NXEX_UserBreak::NXEX_UserBreak() { SetHelpContext(Errors::kUserBreakCode); }

SystemError::SystemError() : SystemError(errno) {}

SystemError::SystemError(int systemCode) : Exception(std::string()), systemCode_(systemCode) {}

SystemError& SystemError::LoadMessage() {
  const std::string text = SystemText(systemCode_);
  SetMessage(text.empty() ? Format("Unknown system error: %d (0x%x)", systemCode_, systemCode_, 0)
                          : "System error:\r\n" + text);
  return *this;
}

int SystemError::ShowMessage() const {
  const std::string text = SystemText(systemCode_);
  return MessageBoxes::Show(
      text.empty() ? Format("Unknown system error: %d (0x%x)", systemCode_, systemCode_, 0) : text, "System Error",
      MessageBoxes::MB_OKCANCEL | MessageBoxes::MB_ICONWARNING);
}

void SystemError::Check(bool ok) {
  if (!ok) throw SystemError().LoadMessage();
}

namespace Errors {

void Error(int error) { throw NxError(0, error).LoadMessage(); }

void LoadMessage(int code, std::string& text) {
  // The program keeps no string table of its own, so its text is always the generic one.
  text = Format("Generic error: 0x%x [Module: %d, Error: %d]", code, (code >> 8) & 0xFF, code & 0xFF);
}

void MessageHalt(int code) {
  std::string text;
  LoadMessage(code, text);
  MessageBoxes::Show(text.empty() ? "Reason: unknown" : "Reason: " + text, "Abnormal termination", MessageBoxes::MB_OK);
  if (QCoreApplication::instance()) QCoreApplication::quit();
  throw EAbort();
}

int Nx_Call(int code) {
  if (code == 0) return 0;
  if (code == kLibraryAssertCode) throw EAssertionFailed(std::string("DLLs: Assert failed"));
  if (code == kUserBreakCode) {
    NXEX_UserBreak stop;
    std::string text;
    LoadMessage(code, text);
    stop.SetMessage(text);
    throw stop;
  }
  throw NxError(code).LoadMessage();
}

std::string Vemra50FileName() { return "libvemra50.so"; }

bool LoadVemra50(const std::string& folder) {
  // The first load is kept for the life of the process; nothing of the library is called.
  static struct Holder {
    void* handle = nullptr;
    ~Holder() {
      if (handle) dlclose(handle);
    }
  } holder;
  const std::string path = (std::filesystem::path(folder) / Vemra50FileName()).string();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  if (holder.handle)
    dlclose(handle);
  else
    holder.handle = handle;
  return true;
}

void RequireVemra50(const std::string& folder) {
  if (LoadVemra50(folder)) return;
  MessageBoxes::Show("Програмата не може да стартира. Липсва Vemra50.DLL", "", MessageBoxes::MB_OK);
  std::cerr.flush();
  std::_Exit(EXIT_FAILURE);
}

}  // namespace Errors

namespace {

// The folder of this library, where the build and the installation put the program too.
std::string OwnFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return ".";
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

// The check runs once, when the library is loaded.
const bool kVemra50Present = (Errors::RequireVemra50(OwnFolder()), true);

}  // namespace
