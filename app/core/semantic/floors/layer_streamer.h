// CLayerStreamer: moves the chains, polygons, symbols and texts of a layer to and from the floor
// scheme's graphics stream, and walks such a stream record by record (the export reads it so).
//
// The stream is a plain run of records, no file header: a 32-byte common header, then the fixed
// block of its kind (chain 12, polygon 32, symbol 32, text 40 bytes) and its arrays. Integers are
// 32-bit and reals 64-bit little-endian, dates day numbers, texts Windows-1251.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "utils/coordinates.h"
#include "utils/transform_helpers.h"

class PrimitiveStream;
class StreamBlock;
class TLayer;

namespace stream_kind {
inline constexpr std::int32_t Chain = 1, Polygon = 3, Symbol = 4, Text = 5;
}

// The common header of every record.
class CCommonPrimitiveData {
public:
  static constexpr std::size_t kSize = 32;

  std::int32_t Kind = -1;
  std::int32_t UserIndex = -1;
  std::int32_t Info = 0;
  double BirthDate = 0;
  double DeathDate = 0;

  // False on a short transfer or any failure of the stream; nothing is thrown.
  bool Read(PrimitiveStream* stream);
  bool Write(PrimitiveStream* stream) const;
};

// A kind record: its fixed block, then what follows it. Read checks every count against the bytes
// the stream still holds before it makes room, so a damaged count never allocates.
class CBasePrimitiveData {
public:
  virtual ~CBasePrimitiveData() = default;
  // False on a truncated or impossible record or any failure of the stream; nothing is thrown.
  bool Read(PrimitiveStream* stream);
  bool Write(PrimitiveStream* stream) const;
  virtual std::int32_t Kind() const = 0;

protected:
  virtual std::size_t BlockSize() const = 0;
  virtual void Encode(StreamBlock& block) const = 0;
  virtual void Decode(StreamBlock& block) = 0;
  // The variable part after the block; the stream stands right after it.
  virtual bool ReadRest(PrimitiveStream&) { return true; }
  virtual void WriteRest(PrimitiveStream&) const {}
};

class CChainData : public CBasePrimitiveData {
public:
  static constexpr std::size_t kBlockSize = 12;

  std::int32_t ChainType = -1;
  std::int32_t PointsCount = 0;
  std::uint8_t HasPointInfos = 0;
  std::vector<TUPoint> Points;
  std::vector<std::int32_t> PointInfos;  // empty when the record carries none

  // Copies `count` points, and infos when `infos` is not null.
  void SetPoints(const TUPoint* points, const std::int32_t* infos, int count);
  std::int32_t Kind() const override { return stream_kind::Chain; }

protected:
  std::size_t BlockSize() const override { return kBlockSize; }
  void Encode(StreamBlock& block) const override;
  void Decode(StreamBlock& block) override;
  bool ReadRest(PrimitiveStream& stream) override;
  void WriteRest(PrimitiveStream& stream) const override;
};

class CPGData : public CBasePrimitiveData {
public:
  static constexpr std::size_t kBlockSize = 32;

  TUPoint Pos{0, 0};
  std::int32_t PGType = -1;
  std::int32_t ApartmentID = -1;
  std::int32_t ChainsCount = -1;
  std::vector<std::int32_t> Chains;

  void SetChains(const std::int32_t* chains, int count);
  std::int32_t Kind() const override { return stream_kind::Polygon; }

protected:
  std::size_t BlockSize() const override { return kBlockSize; }
  void Encode(StreamBlock& block) const override;
  void Decode(StreamBlock& block) override;
  bool ReadRest(PrimitiveStream& stream) override;
  void WriteRest(PrimitiveStream& stream) const override;
};

// What symbols and texts share at the start of their blocks: a position, an alignment and a
// rotation (radians).
class CPlacedData : public CBasePrimitiveData {
public:
  TUPoint Pos{0, 0};
  std::int32_t Align = -1;
  double Rot = 0;

protected:
  void Encode(StreamBlock& block) const override;
  void Decode(StreamBlock& block) override;
};

class CSymbolData : public CPlacedData {
public:
  static constexpr std::size_t kBlockSize = 32;
  std::int32_t Kind() const override { return stream_kind::Symbol; }

protected:
  std::size_t BlockSize() const override { return kBlockSize; }
};

// The text block has 8 more reserved bytes after the rotation.
class CTextData : public CPlacedData {
public:
  static constexpr std::size_t kBlockSize = 40;

  std::string Text;  // UTF-8 here, Windows-1251 in the stream

  std::int32_t Kind() const override { return stream_kind::Text; }

protected:
  std::size_t BlockSize() const override { return kBlockSize; }
  bool ReadRest(PrimitiveStream& stream) override;
  void WriteRest(PrimitiveStream& stream) const override;

private:
  mutable std::string bytes_;  // the text in the code page, reused between records
};

class CLayerStreamer {
public:
  // Polygon Info -> the apartment linked to it (0: none).
  using GetApartment = std::function<std::int32_t(int info)>;
  // (new polygon Info, apartment ID) after a polygon was regenerated.
  using SetApartment = std::function<void(int info, std::int32_t apartment)>;

  // The title of the redaction in which a load generates its layer.
  static constexpr const char* kRedactionTitle = "Генериране на етажна схема";

  // Either closure may be empty.
  CLayerStreamer(GetApartment getApartment, SetApartment setApartment);

  // Appends a record for every chain, polygon, symbol and text of the layer; false when the layer
  // cannot be searched or a record cannot be written (what was written stays). A text the code
  // page cannot hold raises.
  bool WriteLayer(PrimitiveStream* stream, TLayer* layer);
  // Regenerates the records from the stream's position to its end into the layer. False, with the
  // layer and the stream's position untouched, for a stream at its end or a damaged one (checked
  // whole first). Exceptions of the layer pass; the layer is then as before, out of redaction and
  // out of direct writing.
  bool ReadLayer(PrimitiveStream* stream, TLayer* layer);

  // Whether the stream holds whole records of known kinds from its position to its end; the
  // position is kept.
  bool CheckStream(PrimitiveStream* stream);

  // The cursor: ReadFirst remembers the stream and reads from its position; each true result
  // leaves the header and the record of its kind (Current) filled. A truncated record, a failing
  // header or an unknown kind ends the walk with false.
  bool ReadFirst(PrimitiveStream* stream);
  bool ReadNext();
  const CCommonPrimitiveData& Header() const { return header_; }
  const CBasePrimitiveData* Current() const { return current_; }
  const CChainData& Chain() const { return chain_; }
  const CPGData& Polygon() const { return polygon_; }
  const CSymbolData& Symbol() const { return symbol_; }
  const CTextData& Text() const { return text_; }

  // True when both were written whole.
  static bool WriteRecord(PrimitiveStream* stream, const CCommonPrimitiveData& header,
                          const CBasePrimitiveData& record);

private:
  CBasePrimitiveData* RecordOf(std::int32_t kind);
  bool FillRecord(TLayer& layer, int kind);
  void InsertCurrent(TLayer& layer);
  void Generate(TLayer& layer);

  GetApartment getApartment_;
  SetApartment setApartment_;
  CCommonPrimitiveData header_;
  CChainData chain_;
  CPGData polygon_;
  CSymbolData symbol_;
  CTextData text_;
  CBasePrimitiveData* current_ = nullptr;
  PrimitiveStream* stream_ = nullptr;
};
