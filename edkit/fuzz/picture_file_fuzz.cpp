// libFuzzer target of the picture check of a new picture primitive: the file is any the user picks.
// It is either taken whole, unchanged and without a word, or refused with one warning that names
// it; what is taken is then decoded the way the map draws it, which must end without a crash.
#include <unistd.h>

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "edkit/tool_windows/primitive_props_dlg.h"
#include "tools/dib.h"
#include "utils/message_box.h"

namespace {

const std::string& Path() {
  static const std::string path = "/tmp/edkit_picture_fuzz_" + std::to_string(getpid()) + ".bmp";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string warnings;
  MessageBoxes::SetPresenter([&warnings](const std::string& text, const std::string&, int) {
    warnings += text + '\n';
    return MessageBoxes::IDOK;
  });
  const QString path = QString::fromStdString(Path());
  const std::optional<QByteArray> bytes = TPrimitivePropsDlg::PictureBytes(path);
  if (!bytes) {
    if (warnings.find(Path()) == std::string::npos || warnings.find('\n') + 1 != warnings.size()) __builtin_trap();
    return 0;
  }
  if (!warnings.empty() || bytes->size() != static_cast<qsizetype>(size) ||
      (size > 0 && std::memcmp(bytes->constData(), data, size) != 0))
    __builtin_trap();
  tools::DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(bytes->constData()), size);
  return 0;
}
