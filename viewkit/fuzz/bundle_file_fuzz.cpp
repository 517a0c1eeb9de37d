// Feeds arbitrary bytes as a bundle file: the bytes before the first zero are its text, the bytes
// after it, when there is one, the line-shape file its "SHAPES" section then names. A load either
// succeeds, a bad shape file only warned about, or is refused with an exception; what loaded saves,
// and the saved file loads again with as many bundles in every list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "utils/user_prompts.h"
#include "viewkit/bundles.h"

namespace {

// The target looks for crashes and lost bundles, not at the texts of the warnings.
class NobodyListens : public UserPrompts {
public:
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void ShowMessage(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void ShowError(const std::string&) override {}
};

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("viewkit_bundle_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int Count(const TBundles& bundles, int kind) {
  int n = 0;
  bundles.BundleCount(kind, n);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = bytes.find('\0');
  std::string text = bytes.substr(0, zero);
  const std::filesystem::path file = Folder() / "b.ini", shapes = Folder() / "l.shp", saved = Folder() / "s.ini";
  if (zero != std::string::npos) {
    Write(shapes, bytes.substr(zero + 1));
    text += "\n[SHAPES]\nLINES=" + shapes.string() + "\n";
  }
  Write(file, text);
  NobodyListens user;
  TBundles bundles;
  try {
    bundles.LoadBundlesRepr(file, user);
  } catch (const std::exception&) {
    return 0;
  }
  std::filesystem::remove(saved);
  bundles.SaveBundlesRepr(saved);
  TBundles again;
  again.LoadBundlesRepr(saved, user);
  for (int kind = BundleKind::kLines; kind <= BundleKind::kGeosets; ++kind)
    if (Count(again, kind) != Count(bundles, kind)) std::abort();
  return 0;
}
