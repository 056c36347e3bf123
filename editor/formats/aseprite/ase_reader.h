#pragma once
// Reads Aseprite files: `parseAse` gives the file's own records, `importAse` turns them
// into a new document and says in its report what it changed or left out.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/formats/aseprite/ase_format.h"

namespace dad::ase {

struct ParsedAse {
  std::optional<AseFile> file;
  std::string error;  // the reader's text when file is empty
};

ParsedAse parseAse(std::span<const std::uint8_t> bytes);

// Per layer, the index of its parent group in the file's layer list, or -1.
std::vector<int> aseLayerTree(const std::vector<AseLayer>& layers);

// The cel with pixels that the layer shows at the frame, following links; null on a
// loop, a missing cel or a link that leads to no pixels.
const AseCel* resolveAseCel(const std::vector<AseFrame>& frames, int layerIndex, int frameIndex);

struct ImportOptions {
  std::optional<int> quantize;  // wanted colour count
};

ImportResult importAse(std::span<const std::uint8_t> bytes, const ImportOptions& options = {});

// Limits of what an import takes on; larger files are refused rather than allocated.
inline constexpr int kMaxAseCanvasSide = 4096;
inline constexpr std::size_t kMaxAseImageBytes = std::size_t{1} << 30;

}  // namespace dad::ase
