// The ZIP package of a DOCX document held in memory: its parts by name, in the order they were read,
// read from a file or from bytes and written back to a new file as a whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

class DocxPackage {
public:
  // Raise DocxError when the file or the bytes are no ZIP archive.
  static DocxPackage Read(const std::filesystem::path& fileName);
  static DocxPackage FromBytes(std::string_view bytes);

  bool Has(std::string_view name) const;
  // Raises DocxError when the part is missing.
  const std::string& Get(std::string_view name) const;
  // Replaces the part or adds it at the end.
  void Set(std::string_view name, std::string bytes);
  std::vector<std::string> Names() const;

  // Writes the package to a temporary file beside the target and renames it over the target, so
  // that a failure never leaves half a document; raises DocxError naming the file.
  void Save(const std::filesystem::path& fileName) const;

private:
  struct Part {
    std::string name;
    std::string bytes;
  };
  const Part* find(std::string_view name) const;

  std::vector<Part> parts_;
};

// The section properties of an A4 page with the margins of the program's documents, and the width
// of its text between the margins, in twentieths of a point.
std::string A4Section(bool landscape);
int A4TextWidth(bool landscape);

// A package of the document part and, when given, its styles part, saved to the file.
void SaveDocumentPackage(const std::filesystem::path& file, std::string documentXml, std::string stylesXml);
// A package of just a document whose body is that XML, ended by the section properties, saved to
// the file: the smallest a word processor opens, for templates made from their body text.
void SaveBodyPackage(const std::filesystem::path& file, const std::string& bodyXml,
                     const std::string& sectionXml = "<w:sectPr/>", std::string stylesXml = {});

}  // namespace docx
