// The cadastre database: its tables, its PAD side database and the hooks of the map document.
#include "app/core/semantic/cadastre/sd_cadaster.h"

#include <filesystem>

#include "app/core/semantic/cadastre/cadastre_tables.h"
#include "app/core/semantic/cadastre/cadastre_windows.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/cadastre_structure.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "layerstore/primitive.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

// LabelText puts one of these into viewIndex for the number label, by polygon type. A type outside
// its switch keeps the view index the caller passed in.
constexpr unsigned kBuildingNumberView = 69, kLandNumberView = 8, kDistrictNumberView = 60, kWithoutNumberView = 13;
constexpr unsigned char kDistrictDecoration = 1;

}  // namespace

// floors_ takes a reference to imoti_, so imoti_ has to stay declared before floors_ in the class:
// members are built in declaration order, whatever the order written here. The numbers 0, 1 and 2
// tell the three dictionaries of class CSDRechnik apart.
CSDCadaster::CSDCadaster(CSDReportServicesImp* reportServices, CadastreMapLink* map)
    : CSDBase(kCadastre, reportServices),
      map_(map),
      imoti_(this, map),
      geosets_(this, map),
      prava_(this),
      persons_(this),
      docs_(this),
      mestnosti_(this, 0),
      ulici_(this, 1),
      izdateli_(this, 2),
      ogr_(this),
      servituti_(this),
      history_(this),
      zapovedi_(this),
      floors_(this, map, imoti_) {}

// The windows are told first, while the tables and the connection they may show still exist.
// windows_ is a plain pointer used here, so the windows must outlive this object or be taken away
// before with SetWindows(nullptr). Inside a destructor the call to Close runs this class's
// version.
CSDCadaster::~CSDCadaster() {
  if (windows_) windows_->DatabaseClosing(*this);
  Close();
}

// --- open, close, create, upgrade ----------------------------------------------------------------

void CSDCadaster::Open(const std::string& folder, int number) {
  // The base opens first because the lines below build on its Folder. The remembered label and the
  // PAD object belong to the database opened before, so both go for every layer; a layer other
  // than 0 then returns with pad_ null, which GetPad passes on as null.
  CSDBase::Open(folder, number);
  lastLabelled_.reset();
  pad_.reset();
  if (number != kActualCadastre) return;
  pad_ = std::make_unique<CSDPad>(ReportServices);
  // The sub-folder name is appended without a separator, so Folder must end with a slash:
  // "maps/a/" gives "maps/a/PAD/".
  pad_->Open(Folder + kPadFolderName, 0);
}

void CSDCadaster::closeTables() {
  for (CSDCadBase* table : std::initializer_list<CSDCadBase*>{&imoti_, &docs_, &mestnosti_, &ulici_, &izdateli_,
                                                              &history_, &zapovedi_, &floors_})
    table->Close();
}

// The cursors are closed before the base drops the connection they read through. The remembered
// label goes too, so that no property id of this database is used after the next open.
void CSDCadaster::Close() {
  closeTables();
  lastLabelled_.reset();
  CSDBase::Close();
}

// For layer 0 Open must have run before, since it makes the PAD object. Without that object the
// call raises after the cadastre tables have already been created.
void CSDCadaster::CreateNew() {
  semantic::createCadastreTables(Folder);
  CreatePadDatabase();
}

void CSDCadaster::CreatePadDatabase() {
  if (Number != kActualCadastre) return;
  if (!pad_) throw ESemanticData("Грешка при създаване на нова PAD семантична БД");
  pad_->CreateNew();
}

// Works on the folder passed in, not on the Folder of an open database, so it can run before Open.
// The tables closed here are not opened again by this method.
void CSDCadaster::CheckStructure(const std::string& folder) {
  // The check holds each table exclusively: this object's own cursors must not hold them.
  closeTables();
  semantic::checkCadastreStructure(folder);
  // The PAD tables of an older map are checked whenever its folder has them, also before the map
  // is open (the map upgrade runs then): they would otherwise never get their new columns.
  std::string padFolder = folder;
  // Makes both spellings of the folder equal: "maps/a" and "maps/a/" lead to "maps/a/PAD/".
  if (padFolder.empty() || padFolder.back() != '/') padFolder += '/';
  padFolder += kPadFolderName;
  // With an error code the folder test does not throw on a file system error; a folder that cannot
  // be examined counts as absent and its PAD check is skipped.
  std::error_code ec;
  if (!std::filesystem::is_directory(padFolder, ec)) return;
  if (pad_) {
    pad_->CheckStructure(padFolder);
  } else {
    CSDPad(ReportServices).CheckStructure(padFolder);
  }
}

std::vector<semantic::TableDef> CSDCadaster::RequiredTableDefs() const {
  return semantic::requiredTables(semantic::cadastreTables());
}

void CSDCadaster::CheckPadDatabase(const std::string& folder, bool fields) const {
  std::string padFolder = folder;
  if (padFolder.empty() || padFolder.back() != '/') padFolder += '/';
  padFolder += kPadFolderName;
  std::error_code ec;
  if (!std::filesystem::exists(padFolder + "tables.sqlite", ec)) return;
  // A temporary object does the check, so an open PAD database in pad_ is not touched and the
  // method can stay const.
  CSDPad(ReportServices).CheckDatabase(padFolder, fields);
}

// The object stays owned by pad_: the next Open destroys it, so callers should ask again rather
// than keep the pointer.
CSDPad* CSDCadaster::GetPad() { return pad_ && pad_->Available() ? pad_.get() : nullptr; }

// --- hooks of the map document -------------------------------------------------------------------

void CSDCadaster::GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                               unsigned char& alignment, double& rotation, unsigned char& decoration,
                               std::string& text) {
  // The base goes first, as LabelText settles just the view, the decoration and the text, and
  // leaves position, alignment and rotation alone. In import mode the return comes before
  // LabelText, which would otherwise clear the text the base gave.
  CSDBase::GetLabelText(primitive, labelType, position, viewIndex, alignment, rotation, decoration, text);
  if (ImportMode) return;
  LabelText(CadastrePrimitive::Of(primitive), labelType, viewIndex, decoration, text);
}

void CSDCadaster::LabelText(const CadastrePrimitive& p, unsigned char labelType, unsigned& viewIndex,
                            unsigned char& decoration, std::string& text) {
  // Clearing first means that a path which finds nothing, such as a land polygon without a
  // property, yields an empty owner label and not the caller's old text. viewIndex and decoration
  // keep their values unless a branch sets them.
  text.clear();
  if (ImportMode) return;
  if (p.kind == prim_kind::Polygon && labelType == kNumberLabel) {
    switch (p.polygonType) {
      case CadastrePrimitive::kBuilding: viewIndex = kBuildingNumberView; break;
      case CadastrePrimitive::kLand: viewIndex = kLandNumberView; break;
      case CadastrePrimitive::kDistrict:
        viewIndex = kDistrictNumberView;
        decoration = kDistrictDecoration;
        break;
      case CadastrePrimitive::kWithoutNumber: viewIndex = kWithoutNumberView; break;
      default: break;
    }
    // Passing false forces a fresh search and remembers its result for the owner label of the same
    // polygon. A polygon without a property still gets a visible label, the placeholder "x.x.x.x".
    const auto id = imotOfPolygon(p.info, false);
    text = id ? numberText(*id) : "x.x.x.x";
  } else if (p.kind == prim_kind::Polygon && labelType == kOwnerLabel) {
    if (p.polygonType != CadastrePrimitive::kLand || NoOwnerLabels) return;
    // Passing true lets the result of the number label serve again. If the number label of polygon
    // 12 found property 340, the owner label of polygon 12 gets 340 without a second search,
    // provided nothing was written in between.
    if (const auto id = imotOfPolygon(p.info, true)) text = ownerName(*id);
  } else if (p.kind == prim_kind::GeoPoint && labelType == kNumberLabel) {
    geosets_.PointLabel(p, viewIndex, decoration, text);
  }
}

// A polygon that has no property yet is passed over silently; its area is not kept for later.
void CSDCadaster::UpdateArea(int info, double area) {
  std::int32_t id = 0;
  if (imoti_.FindImotByGrId(info, id)) imoti_.SetImotArea(id, area);
}

void CSDCadaster::OnPrimitiveCreated(TPrimitive* primitive) { PrimitiveCreated(CadastrePrimitive::Of(primitive)); }

// Points get their row at once, while a new polygon waits for CreateData, which needs more than
// the polygon's number.
void CSDCadaster::PrimitiveCreated(const CadastrePrimitive& p) {
  if (p.kind == prim_kind::GeoPoint) geosets_.AddRowForNewPoint(p.info);
}

bool CSDCadaster::CreateDataForPrimitive(TPrimitive* primitive) { return CreateData(CadastrePrimitive::Of(primitive)); }

// A polygon of the type without number gets its property straight away with no dialog, from the
// map's EKATTE code alone. Other polygons and points go to the entry windows, whose answer is
// returned.
bool CSDCadaster::CreateData(const CadastrePrimitive& p) {
  if (p.kind == prim_kind::Polygon && p.polygonType == CadastrePrimitive::kWithoutNumber) {
    try {
      if (map_ == nullptr) throw ESemanticData("Грешка при добавяне на имот: няма отворена карта.");
      TSDImotCommonData data;
      data.eknm = map_->MapEkatte();
      imoti_.AddImot(data, p.info);
    } catch (const ESemanticData& error) {
      // Without windows the error goes to the caller. With windows the user sees it and the method
      // still returns true, so true does not prove that a property was added. Exceptions of other
      // types pass through in both cases.
      if (windows_ == nullptr) throw;
      windows_->ShowError(error.what());
    }
    return true;
  }
  // With no windows there is nobody to ask: the primitive is accepted and stays without entered
  // data.
  if (windows_ == nullptr) return true;
  if (p.kind == prim_kind::Polygon) return windows_->EnterImot(*this, p);
  if (p.kind == prim_kind::GeoPoint) return windows_->EnterGeoset(*this, p, Number);
  return true;
}

bool CSDCadaster::FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) {
  return geosets_.FindPointByNumber(userIndex, number, position);
}

std::string CSDCadaster::GetPrimitiveName(int primitiveKind, int info) {
  if (primitiveKind == prim_kind::Polygon) {
    std::int32_t id = 0;
    // Searches imoti_ directly, not through imotOfPolygon, so asking for a name does not disturb
    // what is remembered for the owner label.
    return imoti_.FindImotByGrId(info, id) ? numberText(id) : std::string();
  }
  if (primitiveKind == prim_kind::GeoPoint) return geosets_.PointNumber(info).value_or("");
  return {};
}

bool CSDCadaster::ShowData(TPrimitive* primitive) { return Show(CadastrePrimitive::Of(primitive)); }

bool CSDCadaster::Show(const CadastrePrimitive& p) {
  if (p.kind != prim_kind::Polygon || windows_ == nullptr) return false;
  std::int32_t id = 0;
  return imoti_.FindImotByGrId(p.info, id) && ShowImot(id);
}

bool CSDCadaster::ShowImot(std::int32_t imotId) {
  if (!windows_) return false;
  windows_->ShowImot(*this, imotId);
  return true;
}

QWidget* CSDCadaster::GetEditorForm(TPrimitive* primitive, QWidget* current) {
  return EditorForm(CadastrePrimitive::Of(primitive), current);
}

QWidget* CSDCadaster::EditorForm(const CadastrePrimitive& p, QWidget* current) {
  if (p.kind != prim_kind::GeoPoint || windows_ == nullptr) return nullptr;
  return windows_->GeosetEditor(*this, p, Number, current);
}

QToolBar* CSDCadaster::GetToolbar() { return windows_ != nullptr ? windows_->CadastreToolbar(*this) : nullptr; }

void CSDCadaster::OpenSgrada() {
  if (windows_ == nullptr) return;
  // The sheet has to return before the wizard starts. An empty result, or one other than
  // kFloorsNewBuilding, ends the action here.
  const auto result = windows_->ShowFloorsSheet(*this);
  if (result && *result == CadastreWindows::kFloorsNewBuilding) windows_->RunNewSgradaWizard(*this);
}

void CSDCadaster::NewSgrada() {
  if (windows_ != nullptr) windows_->RunNewSgradaWizard(*this);
}

// An exception in one step keeps the later ones from running.
void CSDCadaster::EndTransaction(const PrimitiveExists& exists) {
  geosets_.EndTransaction(exists);
  imoti_.EndTransaction(exists);
  // Last: the properties that went took the documents only they used with them.
  docs_.EndTransaction(exists);
}

// --- lookups -------------------------------------------------------------------------------------

std::uint64_t CSDCadaster::writeStamp() { return Database ? Database->connection().writeStamp() : 0; }

std::optional<std::int32_t> CSDCadaster::imotOfPolygon(int info, bool reuseLast) {
  // Layer, polygon and write stamp must all match. With stamp 50 remembered, a write that moves
  // the stamp to 51 makes the next owner label search again. Without a Database the stamp is 0.
  if (reuseLast && lastLabelled_ && lastLabelled_->layer == Number && lastLabelled_->info == info &&
      lastLabelled_->stamp == writeStamp())
    return lastLabelled_->imotId;
  std::int32_t id = 0;
  const bool found = imoti_.FindImotByGrId(info, id);
  // The number label alone changes what is remembered, and a search that finds nothing drops the
  // older entry. A search made for an owner label leaves it as it is.
  if (!reuseLast) {
    if (found)
      lastLabelled_ = LastLabelled{Number, info, id, writeStamp()};
    else
      lastLabelled_.reset();
  }
  return found ? std::optional(id) : std::nullopt;
}

std::string CSDCadaster::numberText(std::int32_t imotId) {
  TSDImotBaseData number;
  imoti_.GetImotBase(imotId, number);
  return ImotNumber::ImotNumberToStr(number);
}

std::string CSDCadaster::ownerName(std::int32_t imotId) {
  const auto owners = prava_.QueryOwnersOfImot(static_cast<std::uint32_t>(imotId));
  // Both a missing query and one without rows give an empty name. With several owners the order of
  // the query decides which name is shown.
  return owners && owners->first() ? owners->fieldByName("PersonName").asString() : std::string();
}
