#pragma once
// The readers behind readDocument, one per file generation, and the pieces they share.
// Each throws file_values::ReadFailure for a file that breaks its rules.

#include <optional>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/document/document_text_reader.h"
#include "editor/formats/document/file_values.h"

namespace dad {

// `images`, when given, stands in for the file's `images` list; the cels take their
// pixels from it.
Document readDocumentV4(const file_values::J& file, DecodedImages* images = nullptr);
DocumentRead readDocumentWithImages(const file_values::J& file, DecodedImages* images);
Document readDocumentV3(const file_values::J& file);
Document readDocumentLegacy(const file_values::J& file);

// Stored recipes through the recipe normaliser; a recipe whose name an earlier one
// has is dropped.
void readExportRecipes(const file_values::J* list, Document& doc);

namespace file_reading {

using file_values::J;

// The `palette` list's colours (null and "" transparent); an empty list gives only
// transparent.
std::vector<Color> readPaletteColors(const J& file);
// No frames give one frame of 100 ms.
std::vector<FrameP> readFrames(const J* list);
std::optional<Placement> readPlacement(const J* value, const std::vector<FrameP>& frames);
std::optional<LayerOutline> readOutline(const J* value, int paletteSize);
LayerP readLayer(const J& entry, const std::vector<FrameP>& frames, int paletteSize);
void normalizeFrameLayerOrders(std::vector<FrameP>& frames, const std::vector<LayerP>& layers);
// `deformers` and `meta`, as far as the typed records can hold them.
void readDeformers(const J& file, Document& doc);
void readMeta(const J& file, Document& doc);

}  // namespace file_reading

// A width x height cel from rows of colour texts; colours met are added to the palette.
CelP pixelRowsToCel(Palette& palette, const file_values::J* rows, int width, int height,
                    const std::string& layerId, const std::string& frameId);

}  // namespace dad
