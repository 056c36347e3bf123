#pragma once
// The display lists of the render snapshot, each a plain function of the document
// the snapshot shows.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/state/render_snapshot.h"

namespace dad {

// Layers in the order in force for the frame (the base order for an unknown frame).
std::vector<LayerView> layerViews(const Document& doc, const std::string& frameId);
std::optional<LayerOrderRule> layerOrderRule(const Document& doc, const std::string& frameId);
PlacementView placementView(const Document& doc, const Layer& layer);

std::vector<FrameView> frameViews(const Document& doc);
std::vector<DeformerView> deformerViews(const Document& doc);
// Spans over no frame are left out.
std::vector<TweenView> tweenViews(const Document& doc);
// Tags with a missing end frame are left out.
std::vector<TagView> tagViews(const Document& doc);
// "g0", "g1", ... for every cel sharing its image with another frame of its layer.
CelLinks celLinks(const Document& doc);

// The effective colours of the palette under its active variant, as texts.
PaletteHex effectivePaletteHex(const Document& doc);
// Fills the palette, variant and ramp fields; `hex` is the effective palette.
void fillPaletteLists(RenderSnapshot& snap, const Document& doc, const PaletteHexP& hex);

}  // namespace dad
