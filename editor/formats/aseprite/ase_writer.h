#pragma once
// Writes a document as an Aseprite file: indexed pixels, one cel chunk per distinct
// image with later frames linked to it, layers, palette, tags and slices. The format
// has no parts, so every placement is written as a layer of its baked pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/core/model/document.h"

namespace dad::ase {

// The file bytes, or nothing when compressing a cel failed.
std::optional<std::vector<std::uint8_t>> encodeAse(const Document& doc);

// The zlib stream (RFC 1950) of the bytes, or nothing on failure.
std::optional<std::vector<std::uint8_t>> zlibCompress(std::span<const std::uint8_t> bytes);

}  // namespace dad::ase
