// Makes small DOCX templates for the tests from the XML of their body, so that every case shows
// the bookmarks it is about.
#pragma once

#include <filesystem>
#include <string>

#include "platform/docx/docx_package.h"

inline void writeTemplate(const std::filesystem::path& file, const std::string& bodyXml) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  docx::DocxPackage package;
  package.Set(
      "[Content_Types].xml",
      head +
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>");
  package.Set("_rels/.rels",
              head +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"word/document.xml\"/></Relationships>");
  package.Set("word/document.xml",
              head + "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                  bodyXml + "<w:sectPr/></w:body></w:document>");
  package.Save(file);
}

// A paragraph of plain text, and a table row of cells each holding one paragraph of XML.
inline std::string para(const std::string& inner) { return "<w:p>" + inner + "</w:p>"; }
inline std::string run(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
inline std::string mark(int id, const std::string& name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
inline std::string endMark(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }
inline std::string cell(const std::string& paragraphInner) { return "<w:tc>" + para(paragraphInner) + "</w:tc>"; }
inline std::string tableOf(const std::string& rows) { return "<w:tbl><w:tblGrid/>" + rows + "</w:tbl>"; }
