#pragma once
// The three face colours of an iso solid, taken from the ramp that holds the current
// colour: the colour itself on top, its lighter neighbour on the left face and its
// darker neighbour on the right.

#include <optional>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/model/document.h"

namespace dad {

struct IsoFaceIndices {
  int top = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const IsoFaceIndices&, const IsoFaceIndices&) = default;
};

// `colors` are the palette's base colours (a variant does not decide which way a ramp
// runs). The first ramp holding the index decides; nothing when the index is not above
// 0 (no colour or transparent), when no ramp holds it, or when that ramp has a single entry.
std::optional<IsoFaceIndices> isoFacesFromRamp(const std::vector<Ramp>& ramps,
                                               const std::vector<Color>& colors, int index);

}  // namespace dad
