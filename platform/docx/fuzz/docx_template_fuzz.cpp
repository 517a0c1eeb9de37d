// libFuzzer target of the DOCX template reader: bytes that begin as a ZIP archive are read as a
// whole document, other bytes as the document part of a package; every bookmark found is then
// filled, its block repeated and removed, as a report does with a template; before that its linked
// fields take the files of a folder that holds one text and one picture.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/docx/docx_error.h"
#include "platform/docx/docx_template.h"

namespace {

// "a.txt" and "p.png" (a PNG header is all the field pass reads of it).
const std::filesystem::path& IncludedFiles() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path f = std::filesystem::temp_directory_path() / "docx_fields_fuzz";
    std::filesystem::create_directories(f);
    std::ofstream(f / "a.txt") << "ред 1\nред 2";
    std::ofstream(f / "p.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0", 29);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    docx::DocxPackage package;
    if (bytes.rfind("PK", 0) == 0) {
      package = docx::DocxPackage::FromBytes(bytes);
    } else {
      package.Set("[Content_Types].xml", "<Types/>");
      package.Set("word/document.xml", bytes);
    }
    docx::DocxTemplate doc = docx::DocxTemplate::FromPackage(std::move(package));
    doc.UpdateLinkedFields(IncludedFiles());
    const auto names = doc.BookmarkNames();
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
      if (!doc.HasBookmark(names[i])) continue;
      auto block = doc.Block(names[i]);
      block->Duplicate("");
      if (i + 1 < names.size() && doc.HasBookmark(names[i + 1]) && doc.HasBookmark(names[i])) {
        doc.Block(names[i])->Duplicate(names[i + 1]);
      }
      if (doc.HasBookmark(names[i])) doc.SetText(names[i], "текст\nред", (i % 2) != 0);
      if (doc.HasBookmark(names[i])) doc.Block(names[i])->Remove();
    }
  } catch (const docx::DocxError&) {
    // Refused input is the expected answer to most of it.
  }
  return 0;
}
