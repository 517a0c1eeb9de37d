// The program's folders, from the place of its file and the XDG configuration home.
#include "utils/program_folders.h"

#include <unistd.h>

#include <cstdlib>

#include "utils/exception.h"
#include "utils/system_reason.h"

namespace fs = std::filesystem;

namespace {

// The marker of a folder of shipped files: the user-object templates every new map is made from.
constexpr const char* kShippedMarker = "UO";

fs::path RunningProgramFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : program.parent_path();
}

fs::path EnvironmentConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config";
  return {};
}

bool Writable(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace

const ProgramFolders& ProgramFolders::Current() {
  static const ProgramFolders folders(RunningProgramFolder(), EnvironmentConfigHome());
  return folders;
}

ProgramFolders::ProgramFolders(fs::path executableFolder, fs::path configHome)
    : executable_(executableFolder.lexically_normal()) {
  std::error_code ec;
  const fs::path installed = (executable_.parent_path() / kShareFolder).lexically_normal();
  shipped_ = !fs::exists(executable_ / kShippedMarker, ec) && fs::is_directory(installed, ec) ? installed : executable_;
  if (!configHome.empty()) userSettings_ = configHome / kUserFolder;
}

fs::path ProgramFolders::Settings() const {
  // An installed program's share/ belongs to the package manager, whoever could write it.
  const bool besideTheProgram = shipped_ == executable_ && Writable(shipped_);
  return besideTheProgram || userSettings_.empty() ? shipped_ : userSettings_;
}

fs::path ProgramFolders::ToRead(const fs::path& name) const {
  std::error_code ec;
  const fs::path written = Settings() / name;
  return fs::exists(written, ec) ? written : shipped_ / name;
}

fs::path ProgramFolders::SettingsFile(const fs::path& name) const {
  const fs::path file = Settings() / name;
  std::error_code ec;
  if (fs::exists(file, ec) || !fs::create_directories(file.parent_path(), ec) && ec) return file;
  if (const fs::path shipped = shipped_ / name; shipped != file && fs::is_regular_file(shipped, ec))
    fs::copy_file(shipped, file, ec);
  return file;
}

fs::path ProgramFolders::FolderToChange(const fs::path& name) const {
  const fs::path folder = Settings() / name;
  std::error_code ec;
  if (fs::exists(folder, ec)) return folder;
  const fs::path shipped = shipped_ / name;
  fs::create_directories(folder.parent_path(), ec);
  if (!ec && fs::exists(shipped, ec))
    fs::copy(shipped, folder, fs::copy_options::recursive, ec);
  else if (!ec)
    fs::create_directories(folder, ec);
  if (!ec) return folder;
  // A copy that broke off is taken away, so that the next change copies the shipped folder whole.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  throw Exception("Папката '" + folder.string() + "' не може да бъде създадена: " + system_reason::Text(ec));
}
