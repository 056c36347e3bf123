#pragma once
// Bringing a whole document into another as a new part, placed by a new layer in the
// document or in the part the user is inside. The source's colours join the root's
// palette; the parts the source places come along under new ids.

#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/state/palette/palette_merge.h"

namespace dad {

struct ImportClipOptions {
  std::string name;                            // trimmed; blank gives "Part"
  std::optional<std::string> containerClipId;  // the part the user is inside, else the document
  std::optional<std::string> aboveLayerId;     // the active layer, if any
  bool nearest = false;  // colours without room take the nearest palette colour
};

struct ImportedClip {
  Command command;  // not applied: the caller applies it on the root editor
  std::string clipId;
  std::string layerId;  // the placement layer
  std::string name;
  int addedColors = 0;
};

struct ImportClipRefusal {
  std::string reason;  // "unknownContainer" or "paletteFull"
  int missing = 0;     // colours that found no room, with "paletteFull"
};

struct PaletteShortfall {
  int missing = 0;
};

// The source colours the buffers use, merged into the document's palette; used
// colours that find no room either take the nearest colour of the grown palette
// (nearest) or make the merge fail with their count.
tl::expected<PaletteMerge, PaletteShortfall> mapPartPalette(const Document& doc,
                                                            const Document& source,
                                                            const std::vector<const Pixels*>& buffers,
                                                            bool nearest);

// One composite "importClip": the palette growth, the parts the source places, the
// new part, and its placement layer (inside the container part when there is one).
tl::expected<ImportedClip, ImportClipRefusal> importClipCommand(const Document& root,
                                                                const Document& source,
                                                                const ImportClipOptions& options);

}  // namespace dad
