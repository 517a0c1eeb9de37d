// Opening a floor scheme for editing: its layer (made when it is not open yet) in a new map view,
// current there, its extent filling the panel; and the building sketch's drawings brought into the
// active map view.
#pragma once

#include <cstdint>

class CDocManager;
class CSDCadaster;

inline constexpr const char* kFloorOpenFailed = "Грешка при отварянето на етажната схема";

// `viewScale` 0 keeps the view's scale. False, after "Грешка при отварянето на етажната схема" when
// the document cannot give the scheme's layer.
bool OpenFloorSchemeView(CDocManager& documents, std::int32_t floorId, int viewScale = 0);
// The sketch of the building's schemes with its dialog, drawn into the document's drawings layer
// and shown in the active (or a new) map view. Raises what the sketch raises.
void DrawBuildingSketch(CDocManager& documents, CSDCadaster& cadastre, std::int32_t imotId);
