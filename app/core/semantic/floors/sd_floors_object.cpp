// The semantic database of an open floor scheme.
#include "app/core/semantic/floors/sd_floors_object.h"

#include <exception>
#include <memory>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/floors_prompts.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "app/core/semantic/floors/sd_floors.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/blob_stream.h"
#include "shapecore/labels.h"

namespace {

// The class of a scheme polygon's number label by polygon type; the courtyard's is decorated.
struct NumberLabelClass {
  // Compared with the polygon's own type in GetLabelText.
  int polygonType;
  unsigned viewIndex;
  bool decorated;
};
// A type without a row here keeps the view index and decoration set by the base class. Type 3, for
// example, gets view index 60 and decoration 1, while type 2 gets 8 and keeps the base decoration.
constexpr NumberLabelClass kNumberLabelClasses[] = {{1, 69, false}, {2, 8, false}, {3, 60, true}, {4, 13, false}};
constexpr unsigned char kDecorated = 1;

}  // namespace

// The map, the cadastre and the prompts are held without ownership and must outlive this object.
// Nothing is loaded here; LoadScheme does that.
CSDFloorsObject::CSDFloorsObject(int lid, std::int32_t imotId, std::int32_t floorId, TMap& map, CSDCadaster& cadaster,
                                 FloorsPrompts* prompts, CSDReportServicesImp* reportServices)
    : CSDBase(kFloorScheme, reportServices),
      lid_(lid),
      imotId_(imotId),
      floorId_(floorId),
      map_(map),
      cadaster_(cadaster),
      prompts_(prompts) {
  Number = lid;
}

CSDFloorsObject::~CSDFloorsObject() { apartments_.clear(); }

// The layer is looked up by its LID on each use instead of being kept as a pointer, so a layer
// that has left the map gives an exception and not a dangling pointer.
TLayer& CSDFloorsObject::SchemeLayer() const {
  TLayer* layer = map_.GetLayer(lid_);
  if (!layer) throw ESemanticData::Fmt("Липсва слой с LID = %d за етажната схема.", lid_);
  return *layer;
}

// Without prompts the text is dropped, and the caller's false is the only sign of failure.
void CSDFloorsObject::Report(const std::string& text) const {
  if (prompts_) prompts_->ShowError(text);
}

// `apartmentId` is left as it was when there is no link.
bool CSDFloorsObject::FindApartment(int info, std::int32_t& apartmentId) const {
  const auto it = apartments_.find(info);
  if (it == apartments_.end()) return false;
  apartmentId = it->second;
  return true;
}

// The map is keyed by polygon, so a unit is found by walking it in ascending Info. With polygons 3
// and 7 both linked to unit 50, the answer is 3.
bool CSDFloorsObject::FindApartmentPolygon(std::int32_t apartmentId, int& info) const {
  for (const auto& [polygon, unit] : apartments_) {
    if (unit != apartmentId) continue;
    info = polygon;
    return true;
  }
  return false;
}

// 0 means no link; SetApartment never stores a 0, so the two cannot be confused.
std::int32_t CSDFloorsObject::GetApartment(int info) const {
  std::int32_t id = 0;
  return FindApartment(info, id) ? id : 0;
}

void CSDFloorsObject::SetApartment(int info, std::int32_t apartmentId) {
  // emplace does not overwrite: after a link from 7 to unit 50, a call with 7 and 60 leaves 50 in
  // place.
  if (apartmentId != 0) apartments_.emplace(info, apartmentId);
}

// Every failure is thrown inside the try block, so reporting and the false result are handled in
// one place.
bool CSDFloorsObject::LoadScheme() {
  try {
    TLayer& layer = SchemeLayer();
    // A second load would double every primitive.
    if (BulkGeneration::HoldsPrimitives(layer))
      throw ESemanticData::Fmt("Етажната схема с ID = %d вече е заредена в слоя.", floorId_);
    const auto blob = cadaster_.Floors().GetFloorGraph(floorId_);
    if (blob->size() == 0) return true;  // a scheme without graphics is an empty layer
    BlobPrimitiveStream stream(*blob);
    // The streamer learns nothing about units itself: it hands each link it reads to the second
    // callback, which fills `apartments_`.
    CLayerStreamer streamer([this](int info) { return GetApartment(info); },
                            [this](int info, std::int32_t id) { SetApartment(info, id); });
    if (!streamer.ReadLayer(&stream, &layer))
      throw ESemanticData::Fmt("Повредена графика на етажна схема с ID = %d", floorId_);
    return true;
  } catch (const std::exception& e) {
    Report(e.what());
    return false;
  }
}

// The order is fixed: edit mode and stream, records, finish, release of the stream, then Post. A
// failure at any step ends in Cancel.
bool CSDFloorsObject::SaveScheme() {
  CSDFloors& floors = cadaster_.Floors();
  try {
    TLayer& layer = SchemeLayer();
    auto blob = floors.GetFloorGraphForWrite(floorId_);
    if (!blob) throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", floorId_);
    BlobPrimitiveStream stream(*blob);
    // Saving only looks links up, so the callback that stores them is left empty.
    CLayerStreamer streamer([this](int info) { return GetApartment(info); }, {});
    if (!streamer.WriteLayer(&stream, &layer))
      throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", floorId_);
    blob->finish();
    // The stream is released before the row is posted. On an exception, unwinding destroys it
    // likewise before Cancel runs.
    blob.reset();
    if (!floors.Post()) throw ESemanticData::Fmt("Грешка при запис на графиката на етажна схема с ID = %d", floorId_);
    return true;
  } catch (const std::exception& e) {
    floors.Cancel();
    Report(e.what());
    return false;
  }
}

// Empty both for a polygon without a unit and for a unit whose number can no longer be read;
// GetLabelText shows kNoUnitText for either.
std::string CSDFloorsObject::UnitNumber(int info) const {
  const std::int32_t unit = GetApartment(info);
  if (unit == 0) return {};
  try {
    return cadaster_.numberText(unit);
  } catch (const ESemanticData&) {
    return {};  // a unit deleted since: no number to show
  }
}

void CSDFloorsObject::GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position,
                                   unsigned& viewIndex, unsigned char& alignment, double& rotation,
                                   unsigned char& decoration, std::string& text) {
  // The base fills all outputs first, and the code below replaces only some of them; during import
  // its values stand unchanged.
  CSDBase::GetLabelText(primitive, labelType, position, viewIndex, alignment, rotation, decoration, text);
  if (ImportMode || !primitive) return;
  const CadastrePrimitive p = CadastrePrimitive::Of(primitive);
  if (p.kind != prim_kind::Polygon) return;
  if (labelType == CSDCadaster::kNumberLabel) {
    for (const NumberLabelClass& c : kNumberLabelClasses) {
      if (c.polygonType != p.polygonType) continue;
      viewIndex = c.viewIndex;
      if (c.decorated) decoration = kDecorated;
    }
    const std::string number = UnitNumber(p.info);
    text = number.empty() ? kNoUnitText : number;
  } else if (labelType == CSDCadaster::kOwnerLabel && p.polygonType == kApartmentType) {
    // An apartment without a unit keeps the text from the base class.
    if (const std::int32_t unit = GetApartment(p.info)) text = cadaster_.ownerName(unit);
  }
}

// True accepts the primitive. The cast to TPrimitivePG relies on the kind test just above it.
bool CSDFloorsObject::CreateDataForPrimitive(TPrimitive* primitive) {
  if (!primitive || primitive->Get_PrimitiveType() != prim_kind::Polygon) return true;
  return OnApartmentMarker(static_cast<TPrimitivePG&>(*primitive));
}

// Polygons of other types are accepted without a question. An apartment is refused when there are
// no prompts, when the user declines, or when no unit results.
bool CSDFloorsObject::OnApartmentMarker(TPrimitivePG& polygon) {
  if (polygon.Get_PGType() != kApartmentType) return true;
  if (!prompts_) return false;
  const int info = polygon.Get_Info();
  const FloorsPrompts::ApartmentEntry entry = prompts_->EnterApartment(info);
  std::int32_t unit = 0;
  if (entry.result == FloorsPrompts::ApartmentEntry::Result::Created) {
    unit = entry.createdId;
  } else if (entry.result == FloorsPrompts::ApartmentEntry::Result::Exists) {
    const std::string question = "Вече съсществува самостоятелен обект с номер " +
                                 ImotNumber::ImotNumberToStr(entry.number) +
                                 ". Желаете ли да свържете въведения маркер с този самостоятелен обект?";
    // The lookup runs only after a yes, and it is what sets `unit` in this branch.
    if (!prompts_->AskYesNo(question, kApartmentCaption) || !cadaster_.Imoti().FindImotByNumber(entry.number, unit))
      return false;
  }
  // Any other entry result, such as one that neither created nor found a unit, arrives here with
  // 0.
  if (unit == 0) return false;
  // The link is stored before the label update, because GetLabelText takes the number and owner
  // from it.
  SetApartment(info, unit);
  UpdateLBs(&polygon, info);
  return true;
}

std::string CSDFloorsObject::GetPrimitiveName(int primitiveKind, int info) {
  return primitiveKind == prim_kind::Polygon ? UnitNumber(info) : std::string();
}

// False when there is no polygon or no linked unit, so nothing is shown.
bool CSDFloorsObject::ShowData(TPrimitive* primitive) {
  if (!primitive || primitive->Get_PrimitiveType() != prim_kind::Polygon) return false;
  const std::int32_t unit = GetApartment(primitive->Get_Info());
  return unit != 0 && cadaster_.ShowImot(unit);
}
