// Makes small DOCX templates for the tests from the XML of their body, so that every case shows
// the bookmarks it is about.
#pragma once

#include <filesystem>
#include <string>

#include "platform/docx/docx_package.h"

inline void writeTemplate(const std::filesystem::path& file, const std::string& bodyXml) {
  docx::SaveBodyPackage(file, bodyXml);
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
