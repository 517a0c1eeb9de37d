// The kind of a file from its name and its header, with the refusals, and the importer table.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/gui/import/import_formats.h"
#include "app/gui/import/import_kind.h"
#include "formatbank/cad_zem_header.h"

namespace import_kind_test {

constexpr const char* kUnknown = "Посоченият файл не е разпознат.";

struct Case {
  const char* name;
  std::optional<const char*> version;  // the VERSION line of the header; none: no header line at all
  bool newMap;
  ImportKind kind;
  const char* refusal;
};

const Case kCases[] = {
    {"a.cad", "4", false, ImportKind::CAD4, ""},
    {"a.CAD", "1", false, ImportKind::CAD1, ""},
    {"a.cad", "2", true, ImportKind::CAD2, ""},
    {"a.txt", "3", false, ImportKind::CAD3, ""},
    {"noextension", "3.0", false, ImportKind::CAD3, ""},
    {"a.cad", "2.5", false, ImportKind::None, kUnknown},
    {"a.cad", std::nullopt, false, ImportKind::None, kUnknown},
    {"a.cad", "5", false, ImportKind::None, kUnknown},
    {"a.ZEM", "1", false, ImportKind::ZEM, ""},
    {"a.zem", "2", true, ImportKind::ZEM, ""},
    {"a.zem", "4", false, ImportKind::None, kUnknown},
    {"a.zem", std::nullopt, false, ImportKind::None, kUnknown},
    {"a.q97", "7", false, ImportKind::Q97, ""},
    {"a.QMF", std::nullopt, true, ImportKind::Q97, ""},
    {"dir.cad/a.kor", std::nullopt, false, ImportKind::KOR, ""},
    {"a.kpt", std::nullopt, false, ImportKind::KPT, ""},
    {"a.Pad", std::nullopt, false, ImportKind::PAD4, ""},
    {"a.rgo", std::nullopt, false, ImportKind::RGO, ""},
    {"a.kor", std::nullopt, true, ImportKind::None, "Не се поддържа създаване на нов обект от KOR файл."},
    {"a.kpt", std::nullopt, true, ImportKind::None, "Не се поддържа създаване на нов обект от KPT файл."},
    {"a.pad", std::nullopt, true, ImportKind::None, "Не се поддържа създаване на нов обект от PAD файл."},
    {"a.rgo", std::nullopt, true, ImportKind::None, "Не се поддържа създаване на нов обект от RGO файл."},
};

class ImportKindTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("trvimportkind_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A header file with the version line, the way the CAD and ZEM writers begin one.
  std::unique_ptr<formatbank::TCadZemHeader> Header(const std::optional<const char*>& version) {
    const auto path = dir_ / "header.txt";
    std::ofstream out(path, std::ios::binary);
    out << "HEADER\r\n";
    if (version) out << "VERSION " << *version << "\r\n";
    out << "EKATTE 68134\r\nEND_HEADER\r\n";
    out.close();
    return std::make_unique<formatbank::TCadZemHeader>(path.string());
  }
  std::filesystem::path dir_;
};

TEST_F(ImportKindTest, NameAndHeaderGiveTheKindOrTheRefusal) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.version ? *c.version : "(none)") + (c.newMap ? " new map" : ""));
    const auto header = NeedsHeader(NamedKind(c.name)) ? Header(c.version) : nullptr;
    const KindVerdict verdict = KindOfFile(c.name, c.newMap, header.get());
    EXPECT_EQ(c.kind, verdict.kind);
    EXPECT_EQ(c.refusal, verdict.refusal);
  }
}

TEST_F(ImportKindTest, AFileThatNeedsItsHeaderIsRefusedWithoutOne) {
  EXPECT_EQ(kUnknown, KindOfFile("a.cad", false, nullptr).refusal);
  EXPECT_EQ(ImportKind::KOR, KindOfFile("a.kor", false, nullptr).kind);
}

TEST(ImportFormatsTest, EveryKindHasItsImporter) {
  for (const ImportKind kind : {ImportKind::ZEM, ImportKind::CAD1, ImportKind::CAD2, ImportKind::CAD3, ImportKind::CAD4,
                                ImportKind::Q97, ImportKind::KOR, ImportKind::KPT, ImportKind::PAD4, ImportKind::RGO})
    EXPECT_EQ(kind, FindImportFormat(kind).kind) << KindName(kind);
}

}  // namespace import_kind_test
