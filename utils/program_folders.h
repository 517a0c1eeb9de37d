// Where the program's own files are. In a build tree or a copy of the program folder everything
// lies beside the program, as on the desktop world; installed as Linux programs are, the program is
// in bin/, its shipped files (classifiers, user-object templates, bundles, line shapes, Word
// templates) under share/trv2004/ and its libraries under lib/trv2004/. An installed program
// cannot write beside itself: what it writes of its own (its configuration, the DXF settings, an
// edited classifier or template) then goes to the user's configuration folder, which is read
// before the shipped copy.
#pragma once

#include <filesystem>

class ProgramFolders {
public:
  static constexpr const char* kShareFolder = "share/trv2004";
  static constexpr const char* kUserFolder = "trv2004";  // under $XDG_CONFIG_HOME, else ~/.config

  // The folders of the running program, its environment's configuration home.
  static const ProgramFolders& Current();
  // The folders of a program file lying in `executableFolder`, with the user's configuration home
  // `configHome` (empty: none).
  ProgramFolders(std::filesystem::path executableFolder, std::filesystem::path configHome);

  const std::filesystem::path& Executable() const { return executable_; }
  // The shipped files: beside the program when it holds them, else share/trv2004 of its prefix.
  const std::filesystem::path& Shipped() const { return shipped_; }
  // Where the program writes its own files: beside the program when its shipped files lie there and
  // the folder can be written, else the user's configuration folder.
  std::filesystem::path Settings() const;

  // The file or folder `name` to read: the written copy when there is one, else the shipped one.
  std::filesystem::path ToRead(const std::filesystem::path& name) const;
  // The program's own settings file `name`, read and written there: in the folder of Settings(),
  // made with a copy of the shipped file, if any, at the first use. A folder that cannot be made
  // leaves the path as it is: the write names the failure.
  std::filesystem::path SettingsFile(const std::filesystem::path& name) const;
  // The folder `name` to change in place: a writable copy of the shipped one, made at the first
  // change. Raises Exception, naming the folder and the reason, when it cannot be made.
  std::filesystem::path FolderToChange(const std::filesystem::path& name) const;

private:
  std::filesystem::path executable_;
  std::filesystem::path shipped_;
  std::filesystem::path userSettings_;
};
