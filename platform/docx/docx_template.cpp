// The DOCX template of docx_template.h: the document part as an XML tree, the package around it.
#include "platform/docx/docx_template.h"

#include <pugixml.hpp>

#include <sstream>

#include "platform/docx/docx_error.h"
#include "platform/docx/word_xml.h"

namespace docx {

namespace {

constexpr const char* kDocumentPart = "word/document.xml";
constexpr const char* kDocumentRels = "word/_rels/document.xml.rels";
constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr const char* kImageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr long long kEmuPerPixel = 9525;  // 914400 EMU to the inch at 96 pixels to the inch

// The whitespace of a text element that holds nothing else (a blank written into a bookmark) is
// content and must survive reading.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

void parse(pugi::xml_document& xml, const std::string& bytes, const char* part) {
  if (!xml.load_buffer(bytes.data(), bytes.size(), kParseOptions))
    throw DocxError(std::string("Повредена част на документа DOCX: ") + part);
}

std::string serialize(const pugi::xml_document& xml) {
  std::ostringstream out;
  if (xml.first_child().type() != pugi::node_declaration)
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  xml.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// Width and height of a PNG picture from its header chunk.
bool pngSize(const std::string& png, long long& width, long long& height) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || png.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](std::size_t at) {
    long long v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

}  // namespace

struct DocxTemplate::Parts {
  DocxPackage package;
  pugi::xml_document document;
  pugi::xml_node body() const { return document.child("w:document").child("w:body"); }
};

DocxTemplate::DocxTemplate(DocxPackage package) : parts_(std::make_unique<Parts>()) {
  parts_->package = std::move(package);
  parse(parts_->document, parts_->package.Get(kDocumentPart), kDocumentPart);
  if (!parts_->body()) throw DocxError("Документът DOCX няма тяло");
}

DocxTemplate::DocxTemplate(DocxTemplate&&) noexcept = default;
DocxTemplate& DocxTemplate::operator=(DocxTemplate&&) noexcept = default;
DocxTemplate::~DocxTemplate() = default;

DocxTemplate DocxTemplate::Open(const std::filesystem::path& fileName) {
  return DocxTemplate(DocxPackage::Read(fileName));
}

DocxTemplate DocxTemplate::FromBytes(std::string_view bytes) { return DocxTemplate(DocxPackage::FromBytes(bytes)); }

DocxTemplate DocxTemplate::FromPackage(DocxPackage package) { return DocxTemplate(std::move(package)); }

bool DocxTemplate::HasBookmark(std::string_view name) const {
  return static_cast<bool>(wordxml::findBookmark(parts_->body(), name));
}

std::vector<std::string> DocxTemplate::BookmarkNames() const { return wordxml::bookmarkNames(parts_->body()); }

namespace {

wordxml::Bookmark existing(pugi::xml_node body, std::string_view name) {
  wordxml::Bookmark b = wordxml::findBookmark(body, name);
  if (!b) throw DocxError("Документът няма показалец \"" + std::string(name) + "\"");
  return b;
}

}  // namespace

void DocxTemplate::SetText(std::string_view name, std::string_view text, bool hidden) {
  const wordxml::Bookmark b = existing(parts_->body(), name);
  pugi::xml_document keep;
  if (pugi::xml_node props = wordxml::runPropertiesFor(b)) keep.append_copy(props);
  wordxml::removeBetween(b);
  wordxml::ensureInParagraph(b);
  const pugi::xml_node run = wordxml::insertTextRuns(b.start, text, keep.first_child(), hidden);
  b.start.parent().insert_move_after(b.end, run);
}

void DocxTemplate::InsertPicture(std::string_view name, const std::string& png, long long widthEmu,
                                 long long heightEmu) {
  long long width = 0, height = 0;
  if (!pngSize(png, width, height)) throw DocxError("Картината не е във формат PNG");
  if (widthEmu <= 0) widthEmu = width * kEmuPerPixel;
  if (heightEmu <= 0) heightEmu = height * kEmuPerPixel;
  const wordxml::Bookmark b = existing(parts_->body(), name);

  // The picture part and its relationship from the document.
  DocxPackage& package = parts_->package;
  int number = 1;
  while (package.Has("word/media/picture" + std::to_string(number) + ".png")) ++number;
  const std::string target = "media/picture" + std::to_string(number) + ".png";
  package.Set("word/" + target, png);

  pugi::xml_document rels;
  if (package.Has(kDocumentRels)) parse(rels, package.Get(kDocumentRels), kDocumentRels);
  pugi::xml_node relationships = rels.child("Relationships");
  if (!relationships) {
    relationships = rels.append_child("Relationships");
    relationships.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
  }
  auto taken = [&](const std::string& id) {
    for (pugi::xml_node r : relationships.children("Relationship"))
      if (id == r.attribute("Id").value()) return true;
    return false;
  };
  int rid = 1;
  while (taken("rIdPicture" + std::to_string(rid))) ++rid;
  const std::string relId = "rIdPicture" + std::to_string(rid);
  pugi::xml_node rel = relationships.append_child("Relationship");
  rel.append_attribute("Id") = relId.c_str();
  rel.append_attribute("Type") = kImageRelType;
  rel.append_attribute("Target") = target.c_str();
  package.Set(kDocumentRels, serialize(rels));

  pugi::xml_document types;
  parse(types, package.Get(kContentTypes), kContentTypes);
  pugi::xml_node typesRoot = types.child("Types");
  bool hasPng = false;
  for (pugi::xml_node d : typesRoot.children("Default"))
    if (wordxml::sameName(d.attribute("Extension").value(), "png")) hasPng = true;
  if (!hasPng) {
    pugi::xml_node d = typesRoot.prepend_child("Default");
    d.append_attribute("Extension") = "png";
    d.append_attribute("ContentType") = "image/png";
    package.Set(kContentTypes, serialize(types));
  }

  // The inline drawing in a run of its own in place of the bookmark's content.
  pugi::xml_node root = parts_->document.child("w:document");
  auto declare = [&](const char* prefix, const char* uri) {
    if (!root.attribute(prefix)) root.append_attribute(prefix) = uri;
  };
  declare("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  declare("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  wordxml::removeBetween(b);
  wordxml::ensureInParagraph(b);
  const std::string id = std::to_string(wordxml::unusedBookmarkId(parts_->body()) + 1000 + number);
  const std::string cx = std::to_string(widthEmu), cy = std::to_string(heightEmu);
  const std::string drawing =
      "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx + "\" cy=\"" +
      cy + "\"/><wp:docPr id=\"" + id + "\" name=\"Picture " + id +
      "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" +
      id + "\" name=\"" + target + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + relId +
      "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
      cx + "\" cy=\"" + cy +
      "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
      "</wp:inline></w:drawing></w:r>";
  pugi::xml_document fragment;
  fragment.load_buffer(drawing.data(), drawing.size());
  const pugi::xml_node run = b.start.parent().insert_copy_after(fragment.first_child(), b.start);
  b.start.parent().insert_move_after(b.end, run);
}

std::unique_ptr<BookmarkBlock> DocxTemplate::Block(const std::string& name) {
  return std::make_unique<BookmarkBlock>(parts_->body(), name);
}

void DocxTemplate::Save(const std::filesystem::path& fileName) {
  DocxPackage package = parts_->package;
  package.Set(kDocumentPart, serialize(parts_->document));
  package.Save(fileName);
}

}  // namespace docx
