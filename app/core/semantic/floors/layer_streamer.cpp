// The floor scheme's graphics stream: its records and the streamer between it and a layer.
#include "app/core/semantic/floors/layer_streamer.h"

#include <bit>
#include <cstring>
#include <exception>

#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "platform/db/table.h"
#include "shapecore/chain_generate.h"
#include "shapecore/labels.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_former.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "utils/cp1251.h"

// The arrays go to and from the stream as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
// Point arrays are copied as one block of memory, so a TUPoint of any other size would shift
// everything behind them in the record.
static_assert(sizeof(TUPoint) == 16);

namespace {

constexpr std::size_t kPointSize = sizeof(TUPoint);
constexpr std::size_t kInfoSize = sizeof(std::int32_t);
constexpr std::size_t kLengthSize = sizeof(std::int32_t);
// The labels of the whole window are made once, after every primitive is in.
constexpr int kLabelPulse = 1;

template <class T>
bool ReadArray(PrimitiveStream& stream, std::vector<T>& into, std::int32_t count) {
  // A negative count turns into a huge size here, which does no harm: the next line tests the sign
  // before it looks at bytes.
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
  if (count < 0 || bytes > stream.Left()) return false;
  into.resize(static_cast<std::size_t>(count));
  // An empty array succeeds without touching the stream.
  return bytes == 0 || stream.Read(into.data(), bytes) == bytes;
}

template <class T>
void WriteArray(PrimitiveStream& stream, const std::vector<T>& items, std::int32_t count) {
  // The count comes from the record, not from the vector, so it must not exceed items.size().
  // SetPoints and SetChains keep the two in step.
  if (count > 0) stream.Write(items.data(), static_cast<std::size_t>(count) * sizeof(T));
}

bool ReadWhole(PrimitiveStream& stream, void* into, std::size_t size) { return stream.Read(into, size) == size; }

}  // namespace

// A fixed block as bytes, filled and read field by field in the stream's order; reserved bytes
// stay zero.
class StreamBlock {
public:
  explicit StreamBlock(std::size_t size) : size_(size) { std::memset(bytes_, 0, sizeof bytes_); }
  template <class T>
  void Put(const T& value) {
    // Put and Get move the same cursor, so one block serves either for filling or for reading,
    // from its start. The fields of a kind must add up to no more than its BlockSize().
    std::memcpy(bytes_ + at_, &value, sizeof(T));
    at_ += sizeof(T);
  }
  template <class T>
  void Get(T& value) {
    std::memcpy(&value, bytes_ + at_, sizeof(T));
    at_ += sizeof(T);
  }
  // When writing, the skipped bytes keep the zeros from the constructor; when reading, their
  // content is ignored.
  void Skip(std::size_t bytes) { at_ += bytes; }
  char* Bytes() { return bytes_; }
  std::size_t Size() const { return size_; }

private:
  // The text block, 40 bytes, is the largest. A kind with a longer fixed block needs this raised
  // first, since bytes_ does not grow.
  static constexpr std::size_t kLargest = 40;
  char bytes_[kLargest];
  std::size_t size_;
  std::size_t at_ = 0;
};

// --- header ----------------------------------------------------------------------------------

namespace {

// Stands after an odd number of 32-bit fields so that the next double starts at a multiple of 8:
// in the header, three integers and this word make 16.
constexpr std::size_t kReservedWord = 4;

}  // namespace

// The fields take 4 + 4 + 4, the reserved word 4, then 8 + 8 bytes, which gives kSize = 32. A
// short read leaves the fields as they were. Kind is taken as found; ReadNext decides whether it
// is known.
bool CCommonPrimitiveData::Read(PrimitiveStream* stream) {
  try {
    StreamBlock block(kSize);
    if (!stream || !ReadWhole(*stream, block.Bytes(), kSize)) return false;
    block.Get(Kind);
    block.Get(UserIndex);
    block.Get(Info);
    block.Skip(kReservedWord);
    block.Get(BirthDate);
    block.Get(DeathDate);
    return true;
  } catch (...) {
    return false;
  }
}

bool CCommonPrimitiveData::Write(PrimitiveStream* stream) const {
  try {
    if (!stream) return false;
    StreamBlock block(kSize);
    block.Put(Kind);
    block.Put(UserIndex);
    block.Put(Info);
    block.Skip(kReservedWord);
    block.Put(BirthDate);
    block.Put(DeathDate);
    stream->Write(block.Bytes(), kSize);
    return true;
  } catch (...) {
    return false;
  }
}

// --- kind records ----------------------------------------------------------------------------

bool CBasePrimitiveData::Read(PrimitiveStream* stream) {
  try {
    // The derived class supplies the block's size and its fields; this method keeps the order
    // common to all kinds, the fixed block first and the variable part after it.
    StreamBlock block(BlockSize());
    if (!stream || !ReadWhole(*stream, block.Bytes(), block.Size())) return false;
    Decode(block);
    // ReadRest relies on the counts and flags Decode has just set, so the two cannot change
    // places. When it fails, the record is left partly overwritten and must not be used.
    return ReadRest(*stream);
  } catch (...) {
    return false;
  }
}

bool CBasePrimitiveData::Write(PrimitiveStream* stream) const {
  try {
    if (!stream) return false;
    StreamBlock block(BlockSize());
    Encode(block);
    stream->Write(block.Bytes(), block.Size());
    // By now the fixed block is in the stream. If the variable part throws, for instance while a
    // text is being encoded, the caller gets false and the block stays written.
    WriteRest(*stream);
    return true;
  } catch (...) {
    return false;
  }
}

// Keeps PointInfos either as long as Points or empty, with HasPointInfos telling which; WriteRest
// depends on this.
void CChainData::SetPoints(const TUPoint* points, const std::int32_t* infos, int count) {
  PointsCount = count;
  Points.assign(points, points + count);
  HasPointInfos = infos ? 1 : 0;
  if (infos)
    PointInfos.assign(infos, infos + count);
  else
    PointInfos.clear();
}

// The fields fill 4 + 4 + 1 = 9 of the 12 bytes; the last three go out as zeros.
void CChainData::Encode(StreamBlock& block) const {
  block.Put(ChainType);
  block.Put(PointsCount);
  block.Put(HasPointInfos);
}

void CChainData::Decode(StreamBlock& block) {
  block.Get(ChainType);
  block.Get(PointsCount);
  block.Get(HasPointInfos);
}

bool CChainData::ReadRest(PrimitiveStream& stream) {
  // Both arrays must fit in what is left before either is sized.
  const std::size_t each = kPointSize + (HasPointInfos ? kInfoSize : 0);
  // Dividing what is left, instead of multiplying the count, cannot overflow. With infos a point
  // costs 16 + 4 = 20 bytes, so 100 remaining bytes admit 5 points and refuse 6.
  if (PointsCount < 0 || static_cast<std::size_t>(PointsCount) > stream.Left() / each) return false;
  if (!ReadArray(stream, Points, PointsCount)) return false;
  if (!HasPointInfos) {
    PointInfos.clear();
    return true;
  }
  return ReadArray(stream, PointInfos, PointsCount);
}

void CChainData::WriteRest(PrimitiveStream& stream) const {
  WriteArray(stream, Points, PointsCount);
  if (HasPointInfos) WriteArray(stream, PointInfos, PointsCount);
}

void CPGData::SetChains(const std::int32_t* chains, int count) {
  // A count below 1 is stored as given, with an empty list; ReadRest and WriteRest both take it to
  // mean that no chains follow.
  ChainsCount = count;
  if (count > 0)
    Chains.assign(chains, chains + count);
  else
    Chains.clear();
}

// The fields fill 16 + 4 + 4 + 4 = 28 of the 32 bytes; the last four stay zero.
void CPGData::Encode(StreamBlock& block) const {
  block.Put(Pos);
  block.Put(PGType);
  block.Put(ApartmentID);
  block.Put(ChainsCount);
}

void CPGData::Decode(StreamBlock& block) {
  block.Get(Pos);
  block.Get(PGType);
  block.Get(ApartmentID);
  block.Get(ChainsCount);
}

bool CPGData::ReadRest(PrimitiveStream& stream) {
  if (ChainsCount < 1) {
    Chains.clear();
    return true;
  }
  return ReadArray(stream, Chains, ChainsCount);
}

void CPGData::WriteRest(PrimitiveStream& stream) const { WriteArray(stream, Chains, ChainsCount); }

// 16 + 4 + 4 + 8 = 32 bytes, the whole symbol block. A text uses the same fields in a 40-byte
// block, so its last 8 bytes stay zero.
void CPlacedData::Encode(StreamBlock& block) const {
  block.Put(Pos);
  block.Put(Align);
  block.Skip(kReservedWord);
  block.Put(Rot);
}

void CPlacedData::Decode(StreamBlock& block) {
  block.Get(Pos);
  block.Get(Align);
  block.Skip(kReservedWord);
  block.Get(Rot);
}

bool CTextData::ReadRest(PrimitiveStream& stream) {
  std::int32_t length = 0;
  if (!ReadWhole(stream, &length, kLengthSize)) return false;
  // A negative length is read as an empty text, not as damage.
  if (length < 1) {
    Text.clear();
    return true;
  }
  if (static_cast<std::size_t>(length) > stream.Left()) return false;
  bytes_.resize(static_cast<std::size_t>(length));
  if (!ReadWhole(stream, bytes_.data(), bytes_.size())) return false;
  Text = cp1251::decode(bytes_);
  return true;
}

void CTextData::WriteRest(PrimitiveStream& stream) const {
  cp1251::encode(Text, bytes_);
  // The length counts Windows-1251 bytes, so it is taken after encoding: five Cyrillic letters are
  // 10 bytes in Text but 5 in the stream.
  const auto length = static_cast<std::int32_t>(bytes_.size());
  stream.Write(&length, kLengthSize);
  if (length > 0) stream.Write(bytes_.data(), bytes_.size());
}

// --- the streamer ----------------------------------------------------------------------------

CLayerStreamer::CLayerStreamer(GetApartment getApartment, SetApartment setApartment)
    : getApartment_(std::move(getApartment)), setApartment_(std::move(setApartment)) {}

// Each kind has a single record object, reused all along the stream. What Current() points to is
// overwritten by the next record of that kind, so a caller that needs it longer must copy it.
CBasePrimitiveData* CLayerStreamer::RecordOf(std::int32_t kind) {
  switch (kind) {
    case stream_kind::Chain: return &chain_;
    case stream_kind::Polygon: return &polygon_;
    case stream_kind::Symbol: return &symbol_;
    case stream_kind::Text: return &text_;
    default: return nullptr;
  }
}

bool CLayerStreamer::WriteRecord(PrimitiveStream* stream, const CCommonPrimitiveData& header,
                                 const CBasePrimitiveData& record) {
  return header.Write(stream) && record.Write(stream);
}

bool CLayerStreamer::FillRecord(TLayer& layer, int kind) {
  // The values come from the layer's own primitive object for this kind, not from the search, so
  // that object must stand on the primitive WriteLayer's search has just found.
  TPrimitive* p = layer.Get_Prim(kind);
  header_.Kind = kind;
  header_.UserIndex = p->Get_UserIndex();
  header_.Info = p->Get_Info();
  header_.BirthDate = p->Get_BirthDate();
  header_.DeathDate = p->Get_DeathDate();
  switch (kind) {
    case stream_kind::Chain: {
      auto& ch = static_cast<TPrimitiveCH&>(*p);
      chain_.ChainType = ch.Get_ChainType();
      const int n = ch.Get_PointsCount();
      // An empty field means the chain carries no infos; passing null then makes SetPoints clear
      // the flag, and no info array is written.
      const bool infos = !ch.Table().field(ch_field::CHpointsInfos).asBytes().empty();
      chain_.SetPoints(ch.Get_PointsPtr(), infos ? ch.Get_PointsInfosPtr() : nullptr, n);
      return true;
    }
    case stream_kind::Polygon: {
      auto& pg = static_cast<TPrimitivePG&>(*p);
      polygon_.Pos = pg.Get_Pos();
      polygon_.PGType = pg.Get_PGType();
      // The link is looked up by the polygon's present Info, which a later load does not keep; the
      // stream therefore carries the apartment's ID itself.
      polygon_.ApartmentID = getApartment_ ? getApartment_(header_.Info) : 0;
      polygon_.SetChains(pg.Get_ChainsPtr(), pg.Get_ChainsCount());
      return true;
    }
    case stream_kind::Symbol: {
      auto& sb = static_cast<TPrimitiveSB&>(*p);
      symbol_.Pos = sb.Get_Pos();
      symbol_.Align = sb.Get_Align();
      symbol_.Rot = sb.Get_Rot();
      return true;
    }
    case stream_kind::Text: {
      auto& tx = static_cast<TPrimitiveTX&>(*p);
      text_.Pos = tx.Get_Pos();
      text_.Align = tx.Get_Align();
      text_.Rot = tx.Get_Rot();
      text_.Text = tx.Get_Text();
      return true;
    }
    default: return false;  // labels, nodes, points, rasters and images are not scheme graphics
  }
}

bool CLayerStreamer::WriteLayer(PrimitiveStream* stream, TLayer* layer) {
  if (!stream || !layer) return false;
  TLayerSearch search;
  if (!search.Init(layer, layer->Get_Window(), 0, 0)) return false;
  while (search.Next()) {
    const int kind = search.Get_Primitive()->Get_PrimitiveType();
    // A kind without a record is passed over and does not fail the write. Past this line RecordOf
    // cannot return null, because both switches accept the same four kinds.
    if (!FillRecord(*layer, kind)) continue;
    if (!WriteRecord(stream, header_, *RecordOf(kind))) return false;
  }
  return true;
}

bool CLayerStreamer::ReadFirst(PrimitiveStream* stream) {
  stream_ = stream;
  current_ = nullptr;
  return ReadNext();
}

bool CLayerStreamer::ReadNext() {
  // Cleared first, so that after a failure Current() is null even though the header or a record
  // may have been partly filled.
  current_ = nullptr;
  // False means a clean end as well as a damaged record; a caller that must tell them apart checks
  // AtEnd() before the call, as CheckStream does.
  if (!stream_ || stream_->AtEnd()) return false;
  if (!header_.Read(stream_)) return false;
  CBasePrimitiveData* record = RecordOf(header_.Kind);
  if (!record || !record->Read(stream_)) return false;
  current_ = record;
  return true;
}

bool CLayerStreamer::CheckStream(PrimitiveStream* stream) {
  if (!stream) return false;
  const std::size_t start = stream->Position();
  // The walk uses the streamer's own cursor and records, so a check made in the middle of another
  // walk spoils it. stream_ stays set afterwards, and Generate relies on that.
  stream_ = stream;
  // Turns false only when ReadNext fails with bytes still left, so a stream already at its end
  // counts as whole.
  bool whole = true;
  while (whole && !stream->AtEnd()) whole = ReadNext();
  stream->Seek(start);
  current_ = nullptr;
  return whole;
}

// Makes a new primitive from the current record. The stored Info and the birth and death dates are
// not handed to the generators.
void CLayerStreamer::InsertCurrent(TLayer& layer) {
  const auto userIndex = static_cast<std::int16_t>(header_.UserIndex);
  switch (header_.Kind) {
    case stream_kind::Chain:
      // Split at no crossing: the scheme's lines go in as they were drawn.
      BulkGeneration::CheckInsertion(
          CH_Generate(layer.Get_CH(), userIndex, static_cast<std::uint8_t>(chain_.ChainType), chain_.Points.data(),
                      chain_.HasPointInfos ? chain_.PointInfos.data() : nullptr, chain_.PointsCount, false, true,
                      layer.Get_DistanceEps(), nullptr, nullptr));
      return;
    case stream_kind::Polygon: {
      // Receives the new polygon's Info, under which the apartment is linked again; header_.Info
      // belongs to the polygon that was written out.
      int info = 0;
      const int code = PG_Generate(layer.Get_PG(), &info, userIndex, &polygon_.Pos, static_cast<char>(polygon_.PGType));
      BulkGeneration::CheckInsertion(code);
      // A refused marker has no Info to link.
      if (code == 0 && setApartment_) setApartment_(info, polygon_.ApartmentID);
      return;
    }
    case stream_kind::Symbol: {
      int info = 0;
      BulkGeneration::CheckInsertion(SB_Generate(static_cast<TPrimitiveSB*>(layer.Get_Prim(prim_kind::Symbol)), &info,
                                                 userIndex, &symbol_.Pos, symbol_.Rot,
                                                 static_cast<std::uint8_t>(symbol_.Align)));
      return;
    }
    case stream_kind::Text: {
      int info = 0;
      BulkGeneration::CheckInsertion(TX_Generate(static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text)), &info,
                                                 userIndex, &text_.Pos, text_.Text.c_str(), text_.Rot,
                                                 static_cast<std::uint8_t>(text_.Align), 0));
      return;
    }
  }
}

void CLayerStreamer::Generate(TLayer& layer) {
  // Everything up to Apply belongs to one redaction. An exception on the way skips Apply, and the
  // scope's end has to put the layer back.
  BulkGeneration scope(layer, kRedactionTitle);
  while (ReadNext()) InsertCurrent(layer);
  layer.RecalcWindow();
  const TUWindow plane = BulkGeneration::WholePlaneWindow();
  // The chains bounding each polygon are found again from its marker; the stored lists are history.
  // No progress and no error list: a scheme's markers are formed as they come.
  CPolygonFormer(nullptr, nullptr).FormPolygons(layer.Get_PG(), plane);
  // Comes after the polygons are formed, so the labels are made for the finished layer in a single
  // pass.
  QuadGenLBs(&layer, &plane, kLabelPulse);
  scope.Apply();
}

bool CLayerStreamer::ReadLayer(PrimitiveStream* stream, TLayer* layer) {
  // The end of the stream is refused here because CheckStream would accept it, and an empty scheme
  // would then count as loaded.
  if (!stream || !layer || stream->AtEnd()) return false;
  // The whole stream is decoded once before anything is inserted, so damage in its last record
  // still leaves the layer untouched. The check also sets stream_ and returns to the start
  // position, from which Generate reads the records again.
  if (!CheckStream(stream)) return false;
  Generate(*layer);
  return true;
}
