// The program installed as a Linux program is, into a scratch root: started there offscreen by a
// scripted user who makes a map, imports a CAD4 file into it and exports it, the program's own files
// read from share/, its libraries from lib/, and what it writes of its own in the user's
// configuration folder; and the Debian package of the same tree.
#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>
#include <set>
#include <string>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/program_paths.h"
#include "app/core/import/tests/cad4_contour_map.h"
#include "scratch_folder.h"

namespace installed_program_test {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 300000;  // a hang guard only
constexpr int kProperties = 4;

// The command's output; a command that fails or does not end fails the test.
std::string RunCommand(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(kTimeoutMs) || !process.waitForFinished(kTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not end";
  }
  const std::string output = process.readAll().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                                   << output;
  return output;
}

// Every file under the folder, as paths relative to it.
std::set<std::string> Tree(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

class InstalledProgramTest : public ScratchFolderTest {
protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    prefix_ = dir_ / "root" / "usr";
    RunCommand(TRV_CMAKE_COMMAND, {"--install", TRV_BUILD_DIR, "--prefix", QString::fromStdString(prefix_.string())});
  }
  fs::path prefix_;
};

TEST_F(InstalledProgramTest, LaysTheProgramOutAsDebianDoes) {
  const std::set<std::string> tree = Tree(prefix_);
  for (const char* file :
       {"bin/trv2004", "lib/trv2004/libtrvapp.so", "lib/trv2004/libvemra50.so", "share/trv2004/UO/tables.sqlite",
        "share/trv2004/Clf/tables.sqlite", "share/trv2004/DisplayBundles.ini", "share/trv2004/PrintBundles.ini",
        "share/trv2004/lnshapes.shp", "share/trv2004/Templates/skica.docx", "share/applications/trv2004.desktop",
        "share/icons/hicolor/scalable/apps/trv2004.svg"})
    EXPECT_TRUE(tree.count(file)) << file;
  for (const std::string& file : tree) {
    EXPECT_EQ(file.find("test"), std::string::npos) << "a test's file is installed: " << file;
    EXPECT_EQ(file.find("bench"), std::string::npos) << "a benchmark is installed: " << file;
    EXPECT_EQ(file.find(".lock"), std::string::npos) << "a lock of the build is installed: " << file;
  }
  std::ifstream desktop(prefix_ / "share/applications/trv2004.desktop");
  const std::string entry((std::istreambuf_iterator<char>(desktop)), std::istreambuf_iterator<char>());
  EXPECT_NE(entry.find("\nExec=trv2004\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=trv2004\n"), std::string::npos) << entry;
}

TEST_F(InstalledProgramTest, MakesImportsAndExportsAMapWritingOnlyInTheUsersFolders) {
  const fs::path cad4 = dir_ / "село.cad", exported = dir_ / "износ.cad", walk = dir_ / "walk.txt";
  const fs::path home = dir_ / "home", configHome = dir_ / "config", temp = dir_ / "tmp";
  cad4_contour_map::Write(cad4.string(), kProperties);
  fs::create_directories(home);
  fs::create_directories(temp);
  std::ofstream(walk) << "action acNewMap\n"
                         "wait MapPropsDlg\n"
                         "set edMapName Село\n"
                         "set edMapCode 68134\n"
                         "click OKBtn\n"
                         "idle\n"
                         "always TImportErrorsDlg bnClose\n"
                         "action acImport\n"
                         "wait TImportDlg\n"
                         "set edFile "
                      << cad4.string() << "\n"
                      << "click ImportBtn\n"
                         "idle\n"
                         "action acExport\n"
                         "wait ExportDlg\n"
                         "index cbType 0\n"
                         "set edFile "
                      << exported.string() << "\n"
                      << "click ExportBtn\n"
                         "idle\n";
  const std::set<std::string> installed = Tree(prefix_.parent_path());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("LD_LIBRARY_PATH");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", QString::fromStdString(home.string()));
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome.string()));
  environment.insert("TMPDIR", QString::fromStdString(temp.string()));
  environment.insert("TRV_TEST_ANSWER", "yes");
  environment.insert("TRV_TEST_WALK", QString::fromStdString(walk.string()));
  environment.insert("LD_PRELOAD", QString::fromStdString((ExecutableFolder() / "libscripted_answers.so").string()));
  const QString asan = environment.value("ASAN_OPTIONS");
  environment.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
  const std::string output =
      RunCommand(QString::fromStdString((prefix_ / "bin" / "trv2004").string()), {}, environment);

  EXPECT_NE(output.find("libraries: " + (prefix_ / "lib" / "trv2004").string() + "\n"), std::string::npos)
      << "the installed program runs on its installed libraries\n"
      << output;
  EXPECT_NE(output.find("Експортирането е завършено успешно.\nЗаписан е файлът " + exported.string()),
            std::string::npos)
      << output;
  ASSERT_TRUE(fs::exists(exported)) << output;
  std::ifstream file(exported, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (int i = 0; i < kProperties; ++i)
    EXPECT_NE(written.find(" " + cad4_contour_map::Ident(i) + " "), std::string::npos) << cad4_contour_map::Ident(i);

  EXPECT_EQ(Tree(prefix_.parent_path()), installed) << "the program wrote into its installation";
  EXPECT_TRUE(fs::is_regular_file(configHome / "trv2004" / CConfig::kFileName)) << output;
  EXPECT_TRUE(fs::is_directory(home / "TarvixMaps")) << output;
}

TEST_F(InstalledProgramTest, TheDebianPackageHoldsTheTreeAndNamesItsDependencies) {
  const fs::path packages = dir_ / "packages";
  fs::create_directories(packages);
  RunCommand(TRV_CPACK_COMMAND, {"-G", "DEB", "--config", QString(TRV_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                                 QString::fromStdString(packages.string())});
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(packages))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty());
  const std::string depends = RunCommand("dpkg-deb", {"--field", QString::fromStdString(deb.string()), "Depends"});
  for (const char* package : {"libqt6widgets6", "libsqlite3-0", "libgeos-c1v5", "libzip4"})
    EXPECT_NE(depends.find(package), std::string::npos) << depends;
  const std::string contents = RunCommand("dpkg-deb", {"--contents", QString::fromStdString(deb.string())});
  for (const char* file : {"./usr/bin/trv2004", "./usr/lib/trv2004/libtrvapp.so", "./usr/share/trv2004/UO/",
                           "./usr/share/applications/trv2004.desktop"})
    EXPECT_NE(contents.find(file), std::string::npos) << file;
}

}  // namespace installed_program_test
