// The object blob: how an embedded document is kept inside a layer's image row. It holds the
// document's bytes as the user's file had them, its file name and type, the draw aspect and an
// optional preview picture, so that the map can show it and give it back unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct TEmbeddedDocument {
  static constexpr std::uint32_t kContent = 1, kIcon = 4;  // draw aspects
  std::uint32_t Aspect = kContent;
  std::string FileName;  // UTF-8, without a folder
  std::string MimeType;
  std::vector<std::uint8_t> Preview;  // PNG, or empty
  std::vector<std::uint8_t> Document;
};

// The blob: "TRVEMB01", then the aspect and, each after its 32-bit length, the name, the type, the
// preview and the document (little-endian).
std::vector<std::uint8_t> EncodeEmbeddedDocument(const TEmbeddedDocument& document);
// Nothing when the bytes are not a whole blob: a wrong signature or aspect, a length running past
// the end, bytes left over, a name or type too long for one.
std::optional<TEmbeddedDocument> DecodeEmbeddedDocument(const void* bytes, std::size_t size);

}  // namespace tools
