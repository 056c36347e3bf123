#pragma once
// Pictures brought in from a file, a drop or the clipboard: the pending import that the
// import dialog sizes and places, and the pictures read for a palette or a brush.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/core/colour/palette.h"
#include "editor/state/files/file_io.h"

namespace dad {

// A decoding failure leaves the pending import as it was.
void beginImageImport(FileIo& io, std::span<const std::uint8_t> bytes, const std::string& path);
// The "Image" dialog, then beginImageImport.
void importImage(FileIo& io);
// Inside the shell a file copied in the file manager comes first, then the clipboard's
// image. True when a picture became the pending import.
bool pasteImage(FileIo& io);

struct ConfirmedImport {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::string name;
};
// The pending picture scaled to width x height (nearest neighbour); clears the pending
// import. Nothing without one, or for a size that is no image.
std::optional<ConfirmedImport> confirmImport(FileIo& io, int width, int height);
void cancelImport(FileIo& io);

struct PickedImage {
  std::string name;  // base name with its extension (palette) or without ".png" (brush)
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
// A picture for palette extraction.
void pickImageRgba(FileIo& io, std::function<void(std::optional<PickedImage>)> done);
// A file that was chosen but could not be read: it and why (then answered with nothing).
using PickFailed = std::function<void(const std::string& path, const std::string& reason)>;
void openBrushPng(FileIo& io, std::function<void(std::optional<PickedImage>)> done, PickFailed failed = nullptr);

}  // namespace dad
