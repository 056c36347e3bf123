#pragma once
// Reading PSD files: the header, the frame-animation resource, the layer records as a
// tree (groups from their section dividers) with names, flags, label colours, masks,
// per-frame visibility and RGBA pixels, and the merged image. Only 8-bit RGB files
// are read past their header.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad {

// The animation resource: each frame's id and delay, and each animation's frames.
struct PsdAnimationFrameInfo {
  std::uint32_t id = 0;
  std::optional<double> delaySeconds;
};

struct PsdAnimations {
  std::vector<PsdAnimationFrameInfo> frames;
  std::vector<std::vector<std::uint32_t>> animations;
};

struct PsdFile {
  int width = 0;
  int height = 0;
  int channels = 0;
  int depth = 0;      // bits per channel
  int colorMode = 0;  // 3 is RGB
  std::vector<PsdLayerRecord> children;  // bottom to top
  std::optional<PsdImage> merged;        // RGBA, when the file holds one
  std::optional<PsdAnimations> animations;
};

struct PsdReadOptions {
  bool layerImages = true;
  bool mergedImage = true;
  // Decoded pixels the file may ask for in all, in bytes; more is refused.
  std::size_t maxBytes = std::size_t{1} << 31;
};

inline constexpr int kMaxPsdGroupDepth = 256;

Result<PsdFile> readPsd(std::span<const std::uint8_t> bytes, const PsdReadOptions& options = {});

}  // namespace dad
