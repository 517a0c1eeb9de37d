// Copying the selection of a map view into another layer of the map: the primitives with the
// boundary chains of selected polygons, optionally their registers, and optionally the reflection
// of a project, which first takes out of the target the parcels the copied ones replace.
#pragma once

class CDocManager;
class CSelectedPrims;
class TLayer;
class UserPrompts;

// What the layer choice asks besides the layer.
struct TCopyToLayerOptions {
  bool copySemanticData = true;
  bool projectReflection = false;
  bool crossLines = true;
};

// Copies the current layer's part of the selection into the target in a redaction of its own.
// Refuses the current layer and a target in a redaction (told to the user). A failure is shown,
// the redaction it began is cancelled and the current layer stays; what could not be copied of the
// registers is told once the copy is over. True when the copy was made.
bool CopySelectedToLayer(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, TLayer* target,
                         bool copySemanticData, bool crossLines);

// The command behind the layer choice: nothing for the current layer or a layer that cannot be
// had; with the project reflection, the copy follows only a reflection that succeeded, and the
// neighbours and the succession of the properties come after it.
void CopyToLayer(CDocManager& manager, UserPrompts& prompts, CSelectedPrims& selection, int targetLid,
                 const TCopyToLayerOptions& options);
