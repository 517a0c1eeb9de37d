// The map view's handlers of the editing commands.
#include "app/core/mapops/map_view_handlers.h"

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "layerstore/layer.h"
#include "layerstore/primitive_pg.h"
#include "utils/exception.h"
#include "utils/user_prompts.h"

namespace {

constexpr const char* kInvalidObject = "Невалиден обект за семантични данни.";

// The current layer's database when it is of the kind; raises when the kind's class is another.
template <class Database>
Database* CurrentOfKind(CMapDocument& document, int kind) {
  // The untyped lookup comes first so that a missing database or one of another kind gives null
  // quietly; only a database that claims the kind but fails the typed lookup raises.
  CSDBase* sd = document.RegisterOf(document.CurrentLID());
  if (!sd || sd->Kind != kind) return nullptr;
  auto* typed = document.RegisterOf<Database>(document.CurrentLID());
  if (!typed) throw Exception(kInvalidObject);
  return typed;
}

// Runs a register step of an edit: its semantic error is shown, the edit goes on.
template <class Step>
void ShowingSemanticErrors(UserPrompts& prompts, Step&& step) {
  // Only ESemanticData stops here; other exceptions pass through to the caller. The rest of the
  // step is skipped once it throws.
  try {
    step();
  } catch (const ESemanticData& e) {
    prompts.ShowError(e.what());
  }
}

}  // namespace

bool OnNewPrimitiveData(CMapDocument& document, TPrimitive* primitive) {
  return document.GetCurrentSD()->CreateDataForPrimitive(primitive);
}

void UpdatePolygonArea(CMapDocument& document, UserPrompts& prompts, TPrimitivePG* polygon) {
  auto* cadastre = CurrentOfKind<CSDCadaster>(document, CSDBase::kCadastre);
  // Looked up only without a cadastre, so at most one of the two pointers is set. The step below
  // relies on this: past its cadastre branch, regulation is not null. Both lookups run outside
  // ShowingSemanticErrors, so the exception of CurrentOfKind reaches the caller.
  auto* regulation = cadastre ? nullptr : CurrentOfKind<CSDRegulacia>(document, CSDBase::kRegulation);
  if ((!cadastre && !regulation) || polygon->Get_PGType() == kAreaFreePolygonType) return;
  const int info = polygon->Get_Info();
  const double area = polygon->Get_Area();
  ShowingSemanticErrors(prompts, [&] {
    std::int32_t id = 0;
    if (cadastre) {
      // The record is found by the primitive's info number, which yields the register's own id;
      // the later calls take that id. A polygon without a property is left alone.
      if (!cadastre->Imoti().FindImotByGrId(info, id)) return;
      TSDImotCommonData imot;
      cadastre->Imoti().GetImotCommon(id, imot);
      // An exact comparison: an unchanged area ends the step before any edit is made.
      if (imot.grarea == area) return;
      imot.grarea = area;
      cadastre->Imoti().EditImotCommon(id, imot, false);
      return;
    }
    TSDRegConturiData contur;
    // The order matters: contur is filled by the lookup, and the short circuit keeps its area from
    // being compared when nothing was found.
    if (!regulation->Conturi().GetConturByGrId(info, id, contur) || contur.grarea == area) return;
    contur.grarea = area;
    regulation->Conturi().EditContur(id, contur, false, true);
  });
}

void OnBeforeDelete(CMapDocument& document, UserPrompts& prompts, TPrimitive* primitive) {
  const int lid = document.CurrentLID();
  if (!document.RegisterOf(lid)) return;
  const int kind = primitive->Get_PrimitiveType();
  const int info = primitive->Get_Info();
  ShowingSemanticErrors(prompts, [&] {
    std::int32_t id = 0;
    if (auto* cadastre = document.RegisterOf<CSDCadaster>(lid)) {
      // A polygon needs the lookup from info to id, while a geodetic point passes info itself as
      // the key.
      if (kind == prim_kind::Polygon && cadastre->Imoti().FindImotByGrId(info, id))
        cadastre->Imoti().RequestDeleteImot(id);
      if (kind == prim_kind::GeoPoint) cadastre->Geosets().RequestDeleteGeoset(info);
      return;
    }
    auto* regulation = document.RegisterOf<CSDRegulacia>(lid);
    if (regulation && kind == prim_kind::Polygon && regulation->Conturi().FindConturByGrId(info, id))
      regulation->Conturi().RequestDeleteContur(id);
  });
}

std::string OnPrimitiveName(CMapDocument& document, TPrimitive* primitive) {
  // Uses the primitive's own layer, which need not be the current one.
  CSDBase* sd = document.RegisterOf(primitive->Layer->LID);
  return sd ? sd->GetPrimitiveName(primitive->Get_PrimitiveType(), primitive->Get_Info()) : std::string();
}
