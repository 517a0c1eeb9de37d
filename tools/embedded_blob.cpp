// The object blob is read with every length checked against what is left, so that a damaged row
// gives no object instead of a crash or a document cut short.
#include "tools/embedded_blob.h"

#include <cstring>

namespace tools {
namespace {

// Writes an embedded document as one run of bytes and reads it back. The encoder appends the
// signature, the aspect and four length-prefixed fields; the decoder takes them in the same order
// through a Reader that moves forward only after a successful check. A change of layout must
// therefore be made in both functions.
constexpr char kSignature[8] = {'T', 'R', 'V', 'E', 'M', 'B', '0', '1'};
constexpr std::uint32_t kLongestText = 4096;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first, whatever the machine: 4096 is written as 00 10 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

template <class Bytes>
void PutBytes(std::vector<std::uint8_t>& out, const Bytes& bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

class Reader {
public:
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), left_(n) {}
  bool U32(std::uint32_t& v) {
    if (left_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
    Skip(4);
    return true;
  }
  template <class Bytes>
  bool Field(Bytes& out, std::uint32_t longest) {
    std::uint32_t n = 0;
    // The length is compared with the bytes left before anything is copied, so a false length can
    // neither read past the end nor cause a large allocation.
    if (!U32(n) || n > left_ || n > longest) return false;
    out.assign(p_, p_ + n);
    Skip(n);
    return true;
  }
  bool Signature() {
    if (left_ < sizeof kSignature || std::memcmp(p_, kSignature, sizeof kSignature) != 0) return false;
    Skip(sizeof kSignature);
    return true;
  }
  bool AtEnd() const { return left_ == 0; }

private:
  // Does no check itself; each caller has already compared n with left_, which would otherwise
  // wrap below zero.
  void Skip(std::size_t n) {
    p_ += n;
    left_ -= n;
  }
  const std::uint8_t* p_;
  std::size_t left_;
};

}  // namespace

std::vector<std::uint8_t> EncodeEmbeddedDocument(const TEmbeddedDocument& document) {
  std::vector<std::uint8_t> out(kSignature, kSignature + sizeof kSignature);
  PutU32(out, document.Aspect);
  PutBytes(out, document.FileName);
  PutBytes(out, document.MimeType);
  PutBytes(out, document.Preview);
  PutBytes(out, document.Document);
  return out;
}

std::optional<TEmbeddedDocument> DecodeEmbeddedDocument(const void* bytes, std::size_t size) {
  if (bytes == nullptr) return std::nullopt;
  Reader in(static_cast<const std::uint8_t*>(bytes), size);
  TEmbeddedDocument d;
  // The order of these conditions is the order of the fields, as each call consumes its bytes; the
  // first failure ends the reading and the half-filled document is dropped.
  if (!in.Signature() || !in.U32(d.Aspect) ||
      (d.Aspect != TEmbeddedDocument::kContent && d.Aspect != TEmbeddedDocument::kIcon) ||
      !in.Field(d.FileName, kLongestText) || !in.Field(d.MimeType, kLongestText) || !in.Field(d.Preview, UINT32_MAX) ||
      !in.Field(d.Document, UINT32_MAX) || !in.AtEnd())
    return std::nullopt;
  return d;
}

}  // namespace tools
