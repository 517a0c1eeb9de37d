// The DOCX template of docx_template.h: the document part as an XML tree, the package around it.
#include "platform/docx/docx_template.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/docx/docx_error.h"
#include "platform/docx/field_links.h"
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
  wordxml::closeAfter(b, wordxml::insertTextRuns(b.start, text, keep.first_child(), hidden));
}

namespace {

// The relationships part of a part ("word/x.xml" has "word/_rels/x.xml.rels").
std::string RelsOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// The inline drawing of a picture part, in a run of its own; with a thin black line around it.
std::string DrawingRun(const std::string& relId, const std::string& target, const std::string& id, long long width,
                       long long height, bool border) {
  const std::string cx = std::to_string(width), cy = std::to_string(height);
  const std::string line =
      border ? "<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>" : "";
  return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx +
         "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + id + "\" name=\"Picture " + id +
         "\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
         "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" +
         id + "\" name=\"" + target + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + relId +
         "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
         "cx=\"" +
         cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>" + line +
         "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

void DeclarePictureNamespaces(pugi::xml_node root) {
  auto declare = [&](const char* prefix, const char* uri) {
    if (!root.attribute(prefix)) root.append_attribute(prefix) = uri;
  };
  declare("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
  declare("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
}

}  // namespace

DocxTemplate::Picture DocxTemplate::AddPicturePart(const std::string& part, const std::string& png) {
  DocxPackage& package = parts_->package;
  int number = 1;
  while (package.Has("word/media/picture" + std::to_string(number) + ".png")) ++number;
  Picture picture;
  picture.target = "media/picture" + std::to_string(number) + ".png";
  picture.number = number;
  package.Set("word/" + picture.target, png);

  const std::string relsPart = RelsOf(part);
  pugi::xml_document rels;
  if (package.Has(relsPart)) parse(rels, package.Get(relsPart), relsPart.c_str());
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
  picture.relId = "rIdPicture" + std::to_string(rid);
  pugi::xml_node rel = relationships.append_child("Relationship");
  rel.append_attribute("Id") = picture.relId.c_str();
  rel.append_attribute("Type") = kImageRelType;
  rel.append_attribute("Target") = picture.target.c_str();
  package.Set(relsPart, serialize(rels));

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
  return picture;
}

pugi::xml_node DocxTemplate::InsertDrawing(pugi::xml_node after, const std::string& part, const std::string& png,
                                           long long widthEmu, long long heightEmu, bool border) {
  long long width = 0, height = 0;
  if (!pngSize(png, width, height)) throw DocxError("Картината не е във формат PNG");
  if (widthEmu <= 0) widthEmu = width * kEmuPerPixel;
  if (heightEmu <= 0) heightEmu = height * kEmuPerPixel;
  const Picture picture = AddPicturePart(part, png);
  pugi::xml_node root = after.root().first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  DeclarePictureNamespaces(root);
  const std::string id = std::to_string(wordxml::unusedBookmarkId(parts_->body()) + 1000 + picture.number);
  const std::string drawing = DrawingRun(picture.relId, picture.target, id, widthEmu, heightEmu, border);
  pugi::xml_document fragment;
  fragment.load_buffer(drawing.data(), drawing.size());
  return after.parent().insert_copy_after(fragment.first_child(), after);
}

void DocxTemplate::InsertPicture(std::string_view name, const std::string& png, long long widthEmu, long long heightEmu,
                                 bool border) {
  long long width = 0, height = 0;
  if (!pngSize(png, width, height)) throw DocxError("Картината не е във формат PNG");
  const wordxml::Bookmark b = existing(parts_->body(), name);
  wordxml::removeBetween(b);
  wordxml::ensureInParagraph(b);
  wordxml::closeAfter(b, InsertDrawing(b.start, kDocumentPart, png, widthEmu, heightEmu, border));
}

namespace {

// The whole file, or nothing when it cannot be read.
bool ReadWhole(const std::filesystem::path& file, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The part of the first section's first-page footer; empty when it has none.
std::string FirstPageFooter(pugi::xml_node body, const DocxPackage& package) {
  pugi::xml_node section = body.select_node(".//w:sectPr").node();
  if (!section) return {};
  std::string id;
  for (pugi::xml_node ref : section.children("w:footerReference"))
    if (std::string(ref.attribute("w:type").value()) == "first") id = ref.attribute("r:id").value();
  if (id.empty() || !package.Has(kDocumentRels)) return {};
  pugi::xml_document rels;
  parse(rels, package.Get(kDocumentRels), kDocumentRels);
  for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
    if (id == r.attribute("Id").value()) {
      const std::string part = std::string("word/") + r.attribute("Target").value();
      return package.Has(part) ? part : std::string();
    }
  return {};
}

}  // namespace

int DocxTemplate::UpdateFieldsOf(pugi::xml_node root, const std::string& part, const std::filesystem::path& folder) {
  int updated = 0;
  for (fields::Field field : fields::fieldsOf(root)) {
    const fields::Include include = fields::includeOf(field.code);
    if (include.kind == fields::IncludeKind::kNone) continue;
    std::filesystem::path file(include.file);
    if (file.is_relative()) file = folder / file;
    std::string content;
    if (!ReadWhole(file, content)) continue;
    long long width = 0, height = 0;
    if (include.kind == fields::IncludeKind::kPicture && !pngSize(content, width, height)) continue;
    const pugi::xml_node place = fields::clearResult(field);
    if (include.kind == fields::IncludeKind::kText)
      wordxml::insertTextRuns(place, content, {}, false);
    else
      InsertDrawing(place, part, content, 0, 0, false);
    place.parent().remove_child(place);
    fields::lock(field);
    ++updated;
  }
  return updated;
}

int DocxTemplate::UpdateLinkedFields(const std::filesystem::path& folder) {
  if (!fields::fieldsOf(parts_->body()).empty()) return UpdateFieldsOf(parts_->body(), kDocumentPart, folder);
  const std::string footer = FirstPageFooter(parts_->body(), parts_->package);
  if (footer.empty()) return 0;
  pugi::xml_document xml;
  parse(xml, parts_->package.Get(footer), footer.c_str());
  const int updated = UpdateFieldsOf(xml.document_element(), footer, folder);
  if (updated > 0) parts_->package.Set(footer, serialize(xml));
  return updated;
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
