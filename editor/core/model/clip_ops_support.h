#pragma once
// Document functions behind the part ops: free part names, frame spans, copies of a
// part under fresh ids, and the byte hash that finds equal images.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// `base` when no part has that name, else "base 2", "base 3", ... the first one free.
std::string uniqueClipName(const Document& doc, const std::string& base);

// The positions of the span's two end frames, lower first; nothing when either is
// missing.
std::optional<std::pair<int, int>> frameSpanIndices(const std::vector<FrameP>& frames,
                                                    const std::string& fromFrameId,
                                                    const std::string& toFrameId);

// A new part with fresh ids throughout (part, frames, layers, images) and the given
// name: frame orders, parents and placement ends follow the new ids, and cels that
// shared an image share one new image. The copy has no export mode.
ClipP cloneClipContents(const Clip& clip, const std::string& name);

// 32-bit FNV-1a.
std::uint32_t fnv1aBytes(const Pixels& bytes);
bool sameBytes(const Pixels& a, const Pixels& b);

}  // namespace dad
