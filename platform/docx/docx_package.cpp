// The DOCX package over libzip.
#include "platform/docx/docx_package.h"

#include <zip.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/docx/docx_error.h"
#include "utils/atomic_save.h"
#include "utils/system_reason.h"

namespace docx {

namespace {

// Reads a ZIP archive into a list of named byte strings, writes such a list back as an archive,
// and builds small word-processing documents from XML text. Both readers open a libzip handle and
// pass it to one shared routine, which owns it from then on and fills the package through Set.
// Saving goes through a temporary that replaces the target once libzip has closed the archive. The
// document builders at the end assemble a package with Set and hand it to Save, so the order of
// their Set calls is the order of the entries in the file.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string notADocument(const std::string& what) { return "Файлът не е документ DOCX: " + what; }

// Takes over raw: the closer discards it on return and on a throw alike, so a caller must not
// close it again.
DocxPackage readArchive(zip_t* raw, const std::string& what, DocxPackage package);

}  // namespace

DocxPackage DocxPackage::Read(const std::filesystem::path& fileName) {
  int error = 0;
  // The error code is not looked at: a file that cannot be opened gets the same message as one
  // that is no ZIP.
  zip_t* raw = zip_open(fileName.c_str(), ZIP_RDONLY, &error);
  if (!raw) throw DocxError(notADocument(fileName.string()));
  return readArchive(raw, fileName.string(), DocxPackage());
}

DocxPackage DocxPackage::FromBytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must stay
  // alive until readArchive has copied the parts out and closed the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (!source) throw DocxError(notADocument("паметта"));
  zip_error_init(&error);
  zip_t* raw = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!raw) {
    // An archive that opens takes the source over; after a failed open it is still ours to free.
    zip_source_free(source);
    throw DocxError(notADocument("паметта"));
  }
  return readArchive(raw, "паметта", DocxPackage());
}

namespace {

// Every part is read whole; a part larger than the archive could hold by any compression is refused.
constexpr zip_uint64_t kMaxPartSize = 1ull << 30;

DocxPackage readArchive(zip_t* raw, const std::string& what, DocxPackage package) {
  Archive archive(raw);
  const zip_int64_t count = zip_get_num_entries(raw, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // The size comes from the archive's own directory, so it is checked before a buffer of that
    // size is allocated. A part of exactly 1 GiB still passes.
    if (zip_stat_index(raw, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > kMaxPartSize)
      throw DocxError(notADocument(what));
    zip_file_t* file = zip_fopen_index(raw, i, 0);
    if (!file) throw DocxError(notADocument(what));
    std::string bytes(st.size, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    // A short read is refused like a failed one: a part declared as 500 bytes that yields 480
    // would otherwise end in 20 zero bytes.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) throw DocxError(notADocument(what));
    package.Set(st.name, std::move(bytes));
  }
  return package;
}

}  // namespace

// Compares names exactly, case included. The pointer goes stale when a later Set adds a part and
// the vector reallocates.
const DocxPackage::Part* DocxPackage::find(std::string_view name) const {
  for (const Part& part : parts_)
    if (part.name == name) return &part;
  return nullptr;
}

bool DocxPackage::Has(std::string_view name) const { return find(name) != nullptr; }

// The reference points into the package: copy the bytes before calling Set if they are needed
// afterwards.
const std::string& DocxPackage::Get(std::string_view name) const {
  const Part* part = find(name);
  if (!part) throw DocxError("Документът DOCX няма част " + std::string(name));
  return part->bytes;
}

// A replaced part keeps its place, so names stay unique, which zip_file_add in Save relies on: it
// refuses a name already in the archive.
void DocxPackage::Set(std::string_view name, std::string bytes) {
  for (Part& part : parts_)
    if (part.name == name) {
      part.bytes = std::move(bytes);
      return;
    }
  parts_.push_back({std::string(name), std::move(bytes)});
}

std::vector<std::string> DocxPackage::Names() const {
  std::vector<std::string> names;
  for (const Part& part : parts_) names.push_back(part.name);
  return names;
}

void DocxPackage::Save(const std::filesystem::path& fileName) const {
  const std::string failed = "Грешка при запис на файл " + fileName.string();
  // Held by pointer so that it can be constructed inside the try and still live until Commit.
  std::unique_ptr<atomic_save::File> save;
  try {
    save = std::make_unique<atomic_save::File>(fileName);
  } catch (const Exception& e) {
    throw DocxError(failed + ": " + e.what());
  }
  int error = 0;
  zip_t* raw = zip_open(save->TempPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!raw) throw DocxError(failed);
  bool ok = true;
  for (const Part& part : parts_) {
    // The bytes are not copied here; libzip reads them from parts_ during zip_close.
    zip_source_t* source = zip_source_buffer(raw, part.bytes.data(), part.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(raw, part.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A source that was not added still belongs to us; after a successful add the archive owns
      // it.
      if (source) zip_source_free(source);
      ok = false;
      break;
    }
    // The fastest deflate level: a grid's table text is large and compresses well at any level.
    zip_set_file_compression(raw, index, ZIP_CM_DEFLATE, 1);
  }
  // The archive is written out by zip_close, so it has to succeed before Commit. After a failed
  // add it is skipped. It frees raw on success but not on failure, hence the discard.
  if (!ok || zip_close(raw) != 0) {
    zip_discard(raw);
    throw DocxError(failed);  // the save's temporary goes with it
  }
  try {
    save->Commit();
  } catch (const Exception& e) {
    throw DocxError(failed + ": " + e.what());
  }
}

std::string A4Section(bool landscape) {
  // A4 in twentieths of a point; 15 mm at the sides and 20 mm above and below.
  constexpr int kShort = 11906, kLong = 16838, kSide = 850, kTopBottom = 1134;
  // Landscape swaps the two sides as well as setting the orientation: w is 16838 and h 11906.
  const std::string w = std::to_string(landscape ? kLong : kShort), h = std::to_string(landscape ? kShort : kLong);
  const std::string side = std::to_string(kSide), topBottom = std::to_string(kTopBottom);
  return "<w:sectPr><w:pgSz w:w=\"" + w + "\" w:h=\"" + h + "\"" + (landscape ? " w:orient=\"landscape\"" : "") +
         "/><w:pgMar w:top=\"" + topBottom + "\" w:right=\"" + side + "\" w:bottom=\"" + topBottom + "\" w:left=\"" +
         side + "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
}

// Gives 10206 upright and 15138 in landscape. The numbers repeat those of A4Section and must
// change with them.
int A4TextWidth(bool landscape) { return (landscape ? 16838 : 11906) - 2 * 850; }

// The document XML is stored as given, so it must bring its own XML declaration; head goes only to
// the parts built here.
void SaveDocumentPackage(const std::filesystem::path& file, std::string documentXml, std::string stylesXml) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  // Decides the content type, the relationship and the part together, since a styles part needs
  // all three: the package has three parts without styles and five with them.
  const bool styled = !stylesXml.empty();
  DocxPackage package;
  package.Set(
      "[Content_Types].xml",
      head +
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
          (styled ? "<Override PartName=\"/word/styles.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                  : "") +
          "</Types>");
  package.Set("_rels/.rels",
              head +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"word/document.xml\"/></Relationships>");
  if (styled)
    package.Set("word/_rels/document.xml.rels",
                head +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                    "Target=\"styles.xml\"/></Relationships>");
  package.Set("word/document.xml", std::move(documentXml));
  if (styled) package.Set("word/styles.xml", std::move(stylesXml));
  package.Save(file);
}

void SaveBodyPackage(const std::filesystem::path& file, const std::string& bodyXml, const std::string& sectionXml,
                     std::string stylesXml) {
  // Both fragments are inserted unescaped and must be well-formed XML. Only the prefix w is
  // declared on the root, and the section properties come last because the format wants them as
  // the body's final child.
  SaveDocumentPackage(file,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                          bodyXml + sectionXml + "</w:body></w:document>",
                      std::move(stylesXml));
}

}  // namespace docx
